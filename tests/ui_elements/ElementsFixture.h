/*
 * Builds a complete engine before each test and takes it down afterwards, so no entity, key or log
 * line passes from one test to the next. The Add helpers make entities and components through the
 * engine's factory, which owns them, and tests change their fields directly. Frame() then sets
 * keys and frame length, runs one interface update, and leaves the results to be read from the
 * same components. Systems are reached through global pointers, so the helpers work only between
 * SetUp() and TearDown().
 */
#pragma once
// The interface system with its element half over an engine with its
// systems (no window, no sound device): elements, enemies, the player and a
// camera built in code, keys and the pointer written straight into the input
// system, and frames of a chosen length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/s_UI.h"
#include "Platform/VirtualKeys.h"

namespace test {

class ElementsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be set before the window is made, as SDL picks its video driver when it starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The global comes first so that code run while the systems are being made and started can
    // already reach the engine.
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    engine.isPlaying = true;
    engine.mCurrentScene = "Level2Complete.txt.txt";
    WindowSettings settings;
    settings.width = 64;
    settings.height = 64;
    settings.show = false;
    settings.cursorFile = "";
    windows = std::make_unique<s_Windows>(settings);
    g_s_Windows = windows.get();
    // Volumes are recorded for tests to check, and the other two calls do nothing, so no sound
    // device is needed. The hooks are put in after Init(), once the interface system exists.
    ui().mAudio.setMasterVolume = [this](float v) { volumes.push_back(v); };
    ui().mAudio.pauseAllExceptLevelBGM = [](bool) {};
    ui().mAudio.playOneShot = [](const std::string&, c_Audio*) {};
    // One byte for each of the 256 virtual key codes.
    std::memset(input().mKeyStateA, 0, 256);
    std::memset(input().mKeyStateB, 0, 256);
    // Drops what the start-up logged, so a test begins with an empty log.
    engine.ClearLog();
  }

  void TearDown() override {
    g_s_Windows = nullptr;
    windows.reset();
    // Components go while their systems still exist, and the engine pointer is cleared last
    // because EntityOf() and others read it.
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
  }

  s_UI& ui() { return *g_s_UI; }
  s_Input& input() { return *g_s_Input; }
  FactoryBase& factory() { return engine.factory; }

  // The cast holds because T's own type constant chose the component. The factory keeps ownership;
  // tests must not delete the result.
  template <typename T>
  T* Add(Entity* entity) {
    return static_cast<T*>(factory().AddComponent(entity, T::kComponentType, true));
  }

  Entity* AddEntity(const std::string& name, const std::string& tag, Vector3f at = {}) {
    Entity* entity = factory().CreateEntity();
    entity->mName = name;
    entity->mTag = tag;
    Add<c_Transform>(entity)->mTrans = at;
    return entity;
  }

  // An in-game element on an entity of its own; the groups are rebuilt.
  c_UI* AddElement(const std::string& name, int type, Vector3f at = {}, Vector3f half = {0.1f, 0.1f, 1.0f}) {
    Entity* entity = AddEntity(name, " ", at);
    // The half size is stored as the scale of the transform.
    entity->GetComponent<c_Transform>()->mScale = half;
    c_UI* element = Add<c_UI>(entity);
    element->mUIName = name;
    element->mUIGroup = 3;
    element->mUIType = static_cast<uint32_t>(type);
    // Comes after the group number is set, since the groups are built from it.
    Regroup();
    return element;
  }
  // Rebuilds the groups from the list of live elements. Call it again after changing mUIGroup by
  // hand.
  void Regroup() {
    ui().mGroups.clear();
    for (c_UI* element : ui().uiManager.mDenseList) {
      ui().mGroups[static_cast<int>(element->mUIGroup)].push_back(EntityOf(element));
    }
  }

  c_Logic* AddPlayer(Vector3f at = {}) {
    Entity* entity = AddEntity("Player", "Player", at);
    c_Logic* logic = Add<c_Logic>(entity);
    // The logic system finds the player through this handle, not by name or tag; a second call
    // would replace it.
    g_s_Logic->mPlayerEntity = entity;
    return logic;
  }
  Entity* AddEnemy(Vector3f at, float hidden = 0.0f, float limit = 3.0f) {
    Entity* entity = AddEntity("Enemy", "Enemy", at);
    c_Logic* logic = Add<c_Logic>(entity);
    logic->mHiddenFactor = hidden;
    logic->mMaxHiddenFactor = limit;
    return entity;
  }
  static c_Logic* LogicOf(Entity* entity) { return entity->GetComponent<c_Logic>(); }
  c_Camera* AddMainCamera(Vector3f front) {
    Entity* entity = AddEntity("Camera", " ");
    c_Camera* camera = Add<c_Camera>(entity);
    g_s_Graphics->SetMainCameraComponent(camera);
    camera->Front = front;
    return camera;
  }

  static Entity* EntityOf(const c_UI* element) { return g_Engine->factory.FindEntity(element->entityID); }
  static c_Transform* TransformOf(const c_UI* element) { return EntityOf(element)->GetComponent<c_Transform>(); }

  // One frame of the interface with exactly `now` held and `before` held in
  // the previous frame.
  void Frame(std::initializer_list<int> now = {}, std::initializer_list<int> before = {}, float dt = 1.0f / 60.0f) {
    std::memset(input().mCurrent, 0, 256);
    std::memset(input().mPrevious, 0, 256);
    for (int code : now) input().mCurrent[code] = 0x80;
    for (int code : before) input().mPrevious[code] = 0x80;
    engine.timer.dt = dt;
    ui().Update();
    // Done after the update, so a pointer movement counts for one frame only.
    input().mCursorBefore = input().mCursorNow;
  }
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) Frame({}, {}, dt);
  }

  Engine engine;
  std::unique_ptr<s_Windows> windows;
  std::vector<float> volumes;
};

}  // namespace test
