/*
 * Connects a model component to the graphics system: it publishes the component's properties,
 * loads its model and textures, and starts animation clips. Models stay in the shared loader and
 * textures in the shared cache, so the materials here receive texture ids alone. The destructor
 * and ChangeAnimations reach the system through g_s_Graphics and allow for it being null.
 */
#include "Engine/Graphics/c_Graphics.h"

#include "Engine/Graphics/Animation.h"
#include "Engine/Graphics/AssetNames.h"
#include "Engine/Graphics/ModelLoader.h"
#include "Engine/Graphics/TextureCache.h"
#include "Engine/Graphics/s_Graphics.h"

c_Graphics::~c_Graphics() {
  // The render lists hold raw pointers, so the component must leave them before its memory goes.
  if (mInstanceGroup.mOwner) mInstanceGroup.mOwner->RemoveFromInstanceGroup(this);
  if (g_s_Graphics) g_s_Graphics->ForgetTransparent(this);
}

const property::table& c_Graphics::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_Graphics>("c_Graphics",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<[](c_Graphics& g) -> auto& { return g.model.directory; }>("model.directory"),
      Member<&c_Graphics::isActive>("isActive"),
      Member<&c_Graphics::playAnimationOnce>("playAnimationOnce"),
      Member<&c_Graphics::currentAnim>("currentAnim"),
      Member<&c_Graphics::currentAnimationTime>("currentAnimationTime"),
      Member<&c_Graphics::playSpeed>("playSpeed"),
      Member<&c_Graphics::useDefaultMaterial>("useDefaultMaterial"),
      Member<&c_Graphics::draw>("draw"),
      Member<&c_Graphics::haveShadow>("haveShadow"),
      Member<&c_Graphics::materials>("material"),
      Member<&c_Graphics::transparency>("transparency"),
      Member<&c_Graphics::fixCamPos>("fixCamPos"));
  return table;
}

namespace {
void FillTexture(Texture& texture, int kind, TextureCache& textures) {
  std::string path;
  // A path that breaks the rule opens nothing (the reader has logged it).
  if (!AssetPathFor(AssetNameKind::MaterialTexture, texture.path, path)) {
    // Id 0 is OpenGL's name for no texture and replaces the id left by an earlier load.
    texture.id = 0;
    return;
  }
  texture.id = textures.Get(path, kind).id;
}
}  // namespace

void c_Graphics::LoadModel(TextureCache& textures, ModelLoader& loader) {
  loader.Load(model.directory);
  for (Material& material : materials) {
    FillTexture(material.DiffuseTexture, 0, textures);
    FillTexture(material.NormalTexture, 1, textures);
    FillTexture(material.SpecularTexture, 2, textures);
  }
}

void c_Graphics::ChangeAnimations(uint32_t clip, bool once) {
  currentAnim = clip;
  playAnimationOnce = once;
  isDoneOnce = false;
  currentAnimationTime = 0.0f;
  // Forward play starts at 0, so the loaded model is needed for backward play alone.
  if (playSpeed >= 0.0f || !g_s_Graphics) return;
  const Model* loaded = g_s_Graphics->FindModel(model.directory);
  if (!loaded || !loaded->isAnimated) return;
  const AnimatedModel& animated = static_cast<const AnimatedModel&>(*loaded);
  if (animated.animations.empty()) return;
  if (!animated.clips.empty() && clip >= animated.clips.size()) return;
  // The clip's end in seconds, as the animation update measures it.
  const ClipRange range = AnimationClipRange(animated, clip);
  // A range of 50 ticks at 25 ticks per second starts the clock at 2 seconds, from where a
  // negative playSpeed counts down.
  const float tps = AnimationTicksPerSecond(animated.animations.front());
  currentAnimationTime = static_cast<float>(static_cast<double>(range.length) / static_cast<double>(tps));
}
