// The interface layer of s_Graphics: screen sprites over the finished scene,
// camera-facing sprites (billboards) inside the scene pass and the loading
// screen the level loader draws while a level is read.
#include <epoxy/gl.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Engine/Core/Engine.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/Rotation.h"
#include "Engine/Graphics/ShaderPrograms.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"

namespace {

// Face culling, on after the first scene pass, would drop a sprite whose
// transform mirrors it (a negative scale turns the quad's winding). The
// interface passes draw with culling off and leave it as they found it.
class CullingOff {
 public:
  CullingOff() : mWasOn(glIsEnabled(GL_CULL_FACE) == GL_TRUE) { glDisable(GL_CULL_FACE); }
  ~CullingOff() {
    if (mWasOn) glEnable(GL_CULL_FACE);
  }
  CullingOff(const CullingOff&) = delete;
  CullingOff& operator=(const CullingOff&) = delete;

 private:
  bool mWasOn;
};

// The interface system's elements, in its order (empty without it).
const std::vector<c_UI*>& InterfaceElements() {
  static const std::vector<c_UI*> none;
  return g_s_UI ? g_s_UI->uiManager.mDenseList : none;
}

// The quad's vertex array bound with its corners (attribute 0) enabled, for
// program `shader` in use with blending on.
void BeginQuads(Shader& shader, uint32_t vao) {
  shader.Use();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao);
  glEnableVertexAttribArray(kAttribPosition);
  shader.SetInt(uniform::GuiTexture, kUnitGuiTexture);
}

void EndQuads() {
  glDisableVertexAttribArray(kAttribNormal);
  glDisableVertexAttribArray(kAttribPosition);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void DrawQuad() { glDrawArrays(GL_TRIANGLE_STRIP, 0, 4); }

bool sLoadingScreenConnected = false;

}  // namespace

c_Transform* s_Graphics::TransformOfElement(const c_UI& element) {
  Entity* entity = FindEntity(element.entityID);
  return entity ? entity->GetComponent<c_Transform>() : nullptr;
}

bool s_Graphics::BindSprite(c_UI& element) {
  auto sheet = spriteSheets.find(element.spriteSheetTextureName);
  if (sheet == spriteSheets.end()) {
    RebuildSpriteSheetBuffers(&element);
    sheet = spriteSheets.find(element.spriteSheetTextureName);
    if (sheet == spriteSheets.end()) return false;
  }
  const SpriteSheet& s = sheet->second;
  const uint64_t cells = static_cast<uint64_t>(s.numOfRow) * static_cast<uint64_t>(s.numOfCol);
  if (element.currIndex >= cells) element.currIndex = 0;
  // A sheet without cells (or whose buffers were never made) draws nothing.
  if (element.currIndex >= s.cellBuffers.size() || s.cellBuffers[element.currIndex] == 0) return false;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textureCache.Get(element.spriteSheetTextureName, 0).id);
  glBindBuffer(GL_ARRAY_BUFFER, s.cellBuffers[element.currIndex]);
  glVertexAttribPointer(kAttribNormal, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glEnableVertexAttribArray(kAttribNormal);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

void s_Graphics::GuiPass() {
  Shader* gui = Program(kProgramGui);
  if (!mGlReady || !gui || guiQuadVao == 0) return;
  CullingOff culling;
  BeginQuads(*gui, guiQuadVao);
  glDisable(GL_DEPTH_TEST);
  for (c_UI* element : InterfaceElements()) {
    if (!element->display || !element->ignoreDepth) continue;
    c_Transform* transform = TransformOfElement(*element);
    if (!transform) continue;
    Matrix4x4 rotation;
    Matrix4x4 copy;
    MakeAxisRotation(rotation, copy, transform->mRotation.z, 'z');
    const Matrix4x4 m = Matrix4x4::Translation(transform->mTrans.x, transform->mTrans.y, 0.0f) * rotation *
                        Matrix4x4::Scale(transform->mScale.x, transform->mScale.y, 1.0f);
    gui->SetMat4(uniform::Model, m);
    gui->SetVec3(uniform::Tint, element->tintColor);
    gui->SetFloat(uniform::Alpha, element->mAlpha);
    gui->SetInt(uniform::DrawObject, 0);
    if (!BindSprite(*element)) continue;
    gui->SetInt(uniform::Gamma, element->gamma ? 1 : 0);
    DrawQuad();
  }
  EndQuads();
}

bool s_Graphics::SortBillboards(c_UI* a, c_UI* b) {
  c_Transform* ta = a ? TransformOfElement(*a) : nullptr;
  c_Transform* tb = b ? TransformOfElement(*b) : nullptr;
  if (!ta || !tb) return false;
  const Vector3f eye = ActiveCamera().Position;
  return (ta->mTrans + a->offset - eye).SquaredLength() > (tb->mTrans + b->offset - eye).SquaredLength();
}

void s_Graphics::DrawBillboards() {
  Shader* gui = Program(kProgramGui);
  if (!mGlReady || !gui || guiQuadVao == 0) return;
  c_Camera& camera = ActiveCamera();
  const Vector3f eye = camera.Position;

  // Farthest first. Each distance is computed once; one that is not finite
  // sorts as the farthest, so the order stays strict.
  std::vector<std::pair<float, c_UI*>> keyed;
  for (c_UI* element : InterfaceElements()) {
    if (!element->display || element->ignoreDepth) continue;
    c_Transform* transform = TransformOfElement(*element);
    if (!transform) continue;
    float key = (transform->mTrans + element->offset - eye).SquaredLength();
    if (!std::isfinite(key)) key = std::numeric_limits<float>::max();
    keyed.emplace_back(key, element);
  }
  if (keyed.empty()) return;
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const std::pair<float, c_UI*>& a, const std::pair<float, c_UI*>& b) { return a.first > b.first; });

  BeginQuads(*gui, guiQuadVao);
  gui->SetFloat(uniform::Alpha, 1.0f);
  const Matrix4x4 viewProjection = ViewProjection(camera);
  for (const auto& [key, element] : keyed) {
    (void)key;
    c_Transform* transform = TransformOfElement(*element);
    const Vector3f p = transform->mTrans;
    // Pulled 0.2 towards the camera, so it is not hidden by what it sits on.
    Vector3f d = eye - p;
    const float length = d.Length();
    if (length != 0.0f) d = d / length;
    d = d * 0.2f;
    gui->SetInt(uniform::DrawObject, 1);
    gui->SetVec3(uniform::BillboardSize, element->drawScale);
    gui->SetVec3(uniform::CamUp, camera.Up);
    gui->SetVec3(uniform::CamRight, camera.Right);
    gui->SetVec3(uniform::ParticleCenter, p + element->offset + d);
    gui->SetMat4(uniform::VP, viewProjection);
    gui->SetVec3(uniform::Tint, element->tintColor);
    if (!BindSprite(*element)) continue;
    gui->SetInt(uniform::Gamma, element->gamma ? 1 : 0);
    DrawQuad();
  }
  EndQuads();
}

void s_Graphics::DrawLoadingScreenElements(const std::vector<c_UI*>& elements) {
  if (!mGlReady || SDL_GL_GetCurrentContext() == nullptr) return;
  // The window's size as it is now (the stored one when it cannot be
  // read).
  if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width > 0 && height > 0) {
      WindowWidth = width;
      WindowHeight = height;
      UpdateCameraProjections();
    }
  }
  // Into the window, depth-tested.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, WindowWidth, WindowHeight);
  glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
  glEnable(GL_DEPTH_TEST);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The interface program and its quad, both faces drawn.
  Shader* gui = Program(kProgramGui);
  if (!gui) return;
  CreateGuiQuad();
  CullingOff culling;
  BeginQuads(*gui, guiQuadVao);
  glDisable(GL_DEPTH_TEST);
  gui->SetFloat(uniform::Alpha, 1.0f);
  // Each displayed element.
  for (c_UI* element : elements) {
    if (!element || !element->display) continue;
    c_Transform* transform = TransformOfElement(*element);
    if (!transform) continue;
    const Matrix4x4 m = Matrix4x4::Translation(transform->mTrans.x, transform->mTrans.y, 0.0f) *
                        Matrix4x4::Scale(transform->mScale.x, transform->mScale.y, 1.0f);
    gui->SetMat4(uniform::Model, m);
    gui->SetVec3(uniform::Tint, element->tintColor);
    gui->SetInt(uniform::DrawObject, 0);
    if (!BindSprite(*element)) continue;
    DrawQuad();
  }
  EndQuads();
}

void s_Graphics::DrawLoadingScreen(const std::vector<c_UI*>& elements) {
  if (!mGlReady || SDL_GL_GetCurrentContext() == nullptr) return;
  DrawLoadingScreenElements(elements);
  if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_GL_SwapWindow(window);
}

void s_Graphics::ConnectServices() {
  if (!mGlReady) return;
  // Through the global pointer, so that the hook never outlives the system
  // it would call.
  Serializer::Hooks().drawLoadingScreen = [](const std::vector<c_UI*>& elements) {
    if (g_s_Graphics) g_s_Graphics->DrawLoadingScreen(elements);
  };
  sLoadingScreenConnected = true;
}

void s_Graphics::DisconnectServices() {
  if (!sLoadingScreenConnected) return;
  Serializer::Hooks().drawLoadingScreen = nullptr;
  sLoadingScreenConnected = false;
}
