/*
 * Builds game scenes in code and saves them as scene files under Assets/Serialization.
 * WriteAllScenes starts an engine, then for each scene entry empties the world, lets the entry's
 * build function fill it through a SceneBuilder, and serializes the result. The builder's helpers
 * create entities and components in the engine's factory and assign values by name through the
 * components' property tables. A refused component or property ends the process, while a failed
 * read or write comes back as false with an error text.
 */
#include "tools/scene_builder/SceneBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/c_Light.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"

namespace scene_builder {

namespace {

// Ends the process with code 2, so callers need no failure path after it. std::exit does not
// unwind the stack: the teardown at the end of WriteAllScenes does not run.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "scene builder: %s\n", what.c_str());
  std::exit(2);
}

}  // namespace

SceneBuilder::SceneBuilder(Engine& engine) : mEngine(engine) {}

// Gives back a reference because a null result from the factory has already ended the process;
// callers can set properties on it straight away.
ComponentBase& SceneBuilder::Add(Entity& entity, ComponentType type) {
  ComponentBase* made = mEngine.factory.AddComponent(&entity, type, true);
  if (!made) Fail("no component of type " + std::to_string(type) + " for " + entity.mName);
  return *made;
}

// Puts the table's class name and a slash before the path, so callers write only what follows,
// such as "mTrans" or, for a nested member, "c_Collider/isTrigger". A path or value the table
// refuses is fatal, which keeps a misspelt name from yielding a scene that silently lacks the
// setting.
void SceneBuilder::Set(ComponentBase& component, const std::string& path, const PropertyValue& value) {
  const property::table& table = component.GetPropertyTable();
  const std::string qualified = std::string(table.ClassName()) + "/" + path;
  if (!table.SetByQualifiedPath(table.ObjectFromBase(&component), qualified, value)) {
    Fail("the property table refuses " + qualified);
  }
}

// Reuses a transform the entity already has, so a second call overwrites the first. Prop and
// Element depend on this: both start from Empty, which sets unit scale, and then set the real one.
void SceneBuilder::SetTransform(Entity& entity, const Vector3f& position, const Vector3f& scale,
                                const Vector3f& rotation) {
  c_Transform* transform = entity.GetComponent<c_Transform>();
  if (!transform) transform = &Add<c_Transform>(entity);
  Set(*transform, "mTrans", position);
  Set(*transform, "mScale", scale);
  Set(*transform, "mRotation", rotation);
}

Entity& SceneBuilder::Empty(const std::string& name, const std::string& tag, const Vector3f& position) {
  Entity* entity = mEngine.factory.CreateEntity();
  entity->mName = name;
  // An empty tag is stored as one space, the same value the sun, camera and interface helpers
  // pass.
  entity->mTag = tag.empty() ? " " : tag;
  SetTransform(*entity, position, {1, 1, 1});
  return *entity;
}

Entity& SceneBuilder::Prop(const std::string& name, const std::string& tag, const Vector3f& position,
                           const Vector3f& size, const Vector3f& rotation, const std::string& diffuse) {
  Entity& entity = Empty(name, tag, position);
  SetTransform(entity, position, size, rotation);
  c_Graphics& graphics = Add<c_Graphics>(entity);
  Set(graphics, "model.directory", std::string("cube.fbxmvn"));
  Set(graphics, "material[0]/DiffuseTexture/path", diffuse);
  return entity;
}

Entity& SceneBuilder::Box(const std::string& name, const std::string& tag, const Vector3f& position,
                          const Vector3f& size, const Vector3f& rotation, const std::string& diffuse) {
  Entity& entity = Prop(name, tag, position, size, rotation, diffuse);
  // Half extents are the transform's scale times mScale; the cube is one
  // unit wide.
  Set(Add<c_AABBCollider>(entity), "mScale", Vector3f{0.5f, 0.5f, 0.5f});
  return entity;
}

// Loads an archetype and overrides only the root's name and position; its scale and rotation stay
// as the file gives them. A root without a transform ignores the position.
Entity& SceneBuilder::FromArchetype(const std::string& file, const std::string& name, const Vector3f& position) {
  Entity* root = nullptr;
  Serializer::SerializeArchetype(root, true, file, true);
  // Flushes what the load left pending in the component managers before the root's transform is
  // looked up. Slots without a manager are skipped.
  for (auto& [type, manager] : mEngine.factory.mManagers) {
    (void)type;
    if (manager) manager->FlushPending();
  }
  if (!root) Fail("no archetype in " + file);
  root->mName = name;
  if (c_Transform* transform = root->GetComponent<c_Transform>()) Set(*transform, "mTrans", position);
  return *root;
}

// The yaw travels in the x of the light's position property, not as a coordinate; the entity's own
// transform gets only the height.
c_BaseLight& SceneBuilder::Sun(const std::string& name, float yaw, float height) {
  Entity& entity = Empty(name, " ", {0, height, 0});
  c_BaseLight& light = Add<c_BaseLight>(entity);
  Set(light, "position", Vector3f{yaw, height, 0});
  Set(light, "ambient", Vector3f{0.3f, 0.3f, 0.3f});
  Set(light, "diffuse", Vector3f{0.8f, 0.8f, 0.8f});
  Set(light, "specular", Vector3f{0.5f, 0.5f, 0.5f});
  return light;
}

// The position is written twice, to the transform and to the camera's own property, so a later
// move has to change both. The light on the same entity has Sun's colours, and its intensity comes
// from the caller.
Entity& SceneBuilder::MainCamera(const std::string& name, const Vector3f& position, float yaw, float pitch,
                                 float lightIntensity) {
  Entity& entity = Empty(name, " ", position);
  c_Camera& camera = Add<c_Camera>(entity);
  Set(camera, "Position", position);
  Set(camera, "Yaw", yaw);
  Set(camera, "Pitch", pitch);
  Set(camera, "isMainCamera", true);
  c_BaseLight& light = Add<c_BaseLight>(entity);
  Set(light, "position", Vector3f{120, 10, 0});
  Set(light, "ambient", Vector3f{0.3f, 0.3f, 0.3f});
  Set(light, "diffuse", Vector3f{0.8f, 0.8f, 0.8f});
  Set(light, "specular", Vector3f{0.5f, 0.5f, 0.5f});
  Set(light, "intensity", lightIntensity);
  return entity;
}

c_Logic& SceneBuilder::Logic(Entity& entity, const std::string& type) {
  c_Logic& logic = Add<c_Logic>(entity);
  Set(logic, "Types", type);
  return logic;
}

// Takes the full size in world units and divides out the entity's scale, since half extents are
// scale times mScale. For a width of 6 on a scale of 2, mScale is 6 / (2 * 2) = 1.5, and 1.5 * 2
// gives the half width 3. The scale is read now, so set the transform first, with no zero
// component.
c_AABBCollider& SceneBuilder::Trigger(Entity& entity, const Vector3f& size, const Vector3f& offset) {
  c_AABBCollider& box = Add<c_AABBCollider>(entity);
  const c_Transform* transform = entity.GetComponent<c_Transform>();
  const Vector3f scale = transform ? transform->mScale : Vector3f{1, 1, 1};
  Set(box, "mScale", Vector3f{size.x / (2 * scale.x), size.y / (2 * scale.y), size.z / (2 * scale.z)});
  Set(box, "c_Collider/isTrigger", true);
  Set(box, "c_Collider/offset", offset);
  return box;
}

// The file is named relative to Assets/Lua/, whereas Audio below stores its file name exactly as
// given.
c_Lua& SceneBuilder::Script(Entity& entity, const std::string& file) {
  c_Lua& lua = Add<c_Lua>(entity);
  Set(lua, "mLuaFilePath", "Assets/Lua/" + file);
  return lua;
}

c_Audio& SceneBuilder::Audio(Entity& entity, const std::string& file) {
  c_Audio& audio = Add<c_Audio>(entity);
  Set(audio, "mFileName", file);
  return audio;
}

// The transform's x and y scale carry the half size, replacing the unit scale from Empty.
// WorldSprite and Text build on this and then override properties on the returned component.
c_UI& SceneBuilder::Element(const std::string& entityName, const std::string& uiName, uint32_t group,
                            uint32_t type, const Vector3f& position, const Vector3f& halfSize,
                            const std::string& texture, uint32_t rows, uint32_t cols) {
  Entity& entity = Empty(entityName, " ", position);
  SetTransform(entity, position, {halfSize.x, halfSize.y, 1});
  c_UI& ui = Add<c_UI>(entity);
  Set(ui, "mUIName", uiName);
  Set(ui, "mUIGroup", group);
  Set(ui, "mUIType", type);
  Set(ui, "spriteSheetTextureName", "Assets/Textures/" + texture);
  Set(ui, "numOfRow", rows);
  Set(ui, "numOfCol", cols);
  Set(ui, "writeMessage", false);
  // The interface pictures are painted in sRGB.
  Set(ui, "gamma", true);
  return ui;
}

// The entity stays at the origin with unit scale; the size goes into drawScale instead of the
// transform, and depth is no longer ignored.
c_UI& SceneBuilder::WorldSprite(const std::string& entityName, const std::string& uiName, uint32_t group,
                                uint32_t type, const Vector3f& size, const std::string& texture, uint32_t rows,
                                uint32_t cols) {
  c_UI& ui = Element(entityName, uiName, group, type, {}, {1, 1, 1}, texture, rows, cols);
  Set(ui, "ignoreDepth", false);
  Set(ui, "drawScale", size);
  return ui;
}

namespace {
// Average advance of the interface font's glyphs, in font pixels, and the
// renderer's window pixels per font pixel at scale 1 (x: 0.001 of the half
// width; y: 0.0015 of the half height).
constexpr float kGlyphAdvance = 27.0f;
constexpr float kGlyphHeight = 34.0f;  // capitals
}  // namespace

// Moves left from the centre by half the estimated width. Ten characters at height 2 give 0.5 * 10
// * 27 * 0.001 * 2 = 0.27, so a centre of 0 starts at -0.27. The advance is an average, so
// centring is approximate, and size() counts bytes, so a multi-byte character counts more than
// once.
float SceneBuilder::TextStart(float centreX, const std::string& text, float height) {
  return centreX - 0.5f * static_cast<float>(text.size()) * kGlyphAdvance * 0.001f * height;
}

// Lowers the start by half a capital's height: at height 2 that is 0.5 * 34 * 0.0015 * 2 = 0.051.
// The text's size is set through the scale property, while the element's own half size stays at
// 0.01.
c_UI& SceneBuilder::Text(const std::string& entityName, const std::string& uiName, uint32_t group,
                         const std::string& text, const Vector3f& centre, float height, const Vector3f& colour) {
  const Vector3f start{TextStart(centre.x, text, height), centre.y - 0.5f * kGlyphHeight * 0.0015f * height,
                       centre.z};
  c_UI& ui = Element(entityName, uiName, group, 0, start, {0.01f, 0.01f, 1}, "TEMP.dds");
  Set(ui, "message", text);
  Set(ui, "fontColor", colour);
  Set(ui, "scale", Vector3f{height, height, 1});
  Set(ui, "mAlpha", 0.0f);
  return ui;
}

// ---- Writing -----------------------------------------------------------------

namespace {

// Binary mode avoids newline translation, so comparisons see the exact bytes on disk. A file that
// cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Restarts entity ids at 0, so a scene's ids do not depend on which scenes were built before it.
// Entities go first, then the systems get their scene load calls, and the component managers are
// cleared last.
void EmptyScene(Engine& engine) {
  FactoryBase& factory = engine.factory;
  factory.mEntities.clear();
  factory.mNextEntityID = 0;
  factory.mPendingDestroy.clear();
  engine.systemManager.PreSceneLoad();
  engine.systemManager.OnSceneLoad();
  factory.ClearAllManagers();
}

// Every entity of the scene, in id order, one record each.
bool WriteInterfaceFile(Engine& engine, const std::string& name, std::string& error) {
  const std::string path = "Assets/Serialization/" + name;
  xcore::textfile::stream file;
  // Open, WriteEntity and Close return a value that tests true on failure, the reverse of this
  // function's own result.
  if (file.Open(false, path.c_str(), xcore::textfile::stream::kFloatsAsText)) {
    error = "cannot write " + path;
    return false;
  }
  for (auto& [id, entity] : engine.factory.mEntities) {
    (void)id;
    if (Serializer::WriteEntity(file, entity)) {
      error = "cannot write an entity of " + path;
      return false;
    }
  }
  // Close is checked as well, because buffered output may fail only when it is flushed.
  if (file.Close()) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// Leaves the finished file on disk and the scene's entities in the engine; the next EmptyScene
// removes them. After a failure a partly processed file can remain.
bool WriteScene(Engine& engine, const SceneEntry& entry, std::string& error) {
  const std::string name = entry.fileName;
  engine.mCurrentScene = name;
  EmptyScene(engine);
  SceneBuilder builder(engine);
  entry.build(builder);
  if (entry.kind == SceneFile::Interface) {
    // Written, read back as a load appends it, and written again: the file
    // is what a round trip gives.
    if (!WriteInterfaceFile(engine, name, error)) return false;
    // AppendScene adds to what is already loaded, so without this the second write would hold the
    // built entities as well as those read back.
    EmptyScene(engine);
    if (Serializer::AppendScene(name)) {
      error = "cannot read back " + name;
      return false;
    }
    return WriteInterfaceFile(engine, name, error);
  }
  // The flag selects the direction: false saves, true loads.
  if (Serializer::SerializeScene(name, false)) {
    error = "cannot write " + name;
    return false;
  }
  // A level is committed as a load followed by a save leaves it (its ids
  // after the loading screen's entities).
  for (int pass = 0; pass < 2; ++pass) {
    // The first pass may change the file, as loading can renumber ids, so its bytes are not
    // compared. The second pass starts from that settled file and must reproduce it byte for byte.
    const std::string before = ReadBytes("Assets/Serialization/" + name);
    if (Serializer::SerializeScene(name, true)) {
      error = "cannot read back " + name;
      return false;
    }
    if (Serializer::SerializeScene(name, false)) {
      error = "cannot write " + name;
      return false;
    }
    if (pass == 1 && ReadBytes("Assets/Serialization/" + name) != before) {
      error = name + " does not save back as it loads";
      return false;
    }
  }
  return true;
}

}  // namespace

// The serialization paths are relative, so the working directory moves to root for the whole run
// and is put back at the end. The root must exist, since changing to a missing folder throws.
bool WriteAllScenes(const std::string& root, std::string& error) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(root);
  std::filesystem::create_directories("Assets/Serialization");

  Engine engine;
  Engine* const previousEngine = g_Engine;
  // The global points at this local engine before its systems are created, and is restored before
  // the function returns so that it never outlives the object.
  g_Engine = &engine;
  engine.systemManager.CreateSystems(nullptr, engine.factory);
  engine.systemManager.Init();
  engine.factory.Init();

  bool ok = true;
  // Stops at the first failure, so the error text describes that scene. Scenes already written
  // stay, and the teardown below still runs.
  for (const SceneEntry& entry : AllScenes()) {
    if (!WriteScene(engine, entry, error)) {
      ok = false;
      break;
    }
  }

  // Teardown mirrors the start: entities go first, then the factory, then the systems.
  EmptyScene(engine);
  engine.factory.Shutdown();
  engine.systemManager.Shutdown();
  g_Engine = previousEngine;
  std::filesystem::current_path(previous);
  return ok;
}

}  // namespace scene_builder
