#pragma once
// The interface system over an engine with its systems (no window, no sound
// device): elements built in code, a key and cursor snapshot written straight
// into the input system, frames of a fixed length, the sound calls recorded,
// and the calls into the element half recorded by a derived system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Light.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/s_UI.h"
#include "Platform/VirtualKeys.h"

namespace test {

// Records what the screens ask of the element half.
class RecordingUI : public s_UI {
 public:
  void ShowInGameUI(const std::string& name, bool show, int clip) override {
    calls.push_back("show " + name + " " + (show ? "1 " : "0 ") + std::to_string(clip));
  }
  void AdvanceSpriteAnimation(c_UI* element) override {
    if (element && element->mUIName == "FadeScreen") ++fadeAdvances;
  }
  void fReleaseAllIndicators() override { ++releases; }

  std::vector<std::string> calls;
  int fadeAdvances = 0;
  int releases = 0;
};

class UIFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window system keeps the cursor counter; it needs no real window.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    delete engine.systemManager.mSystems[10];
    recording = new RecordingUI();
    g_s_UI = recording;
    engine.systemManager.AddSystem(10, recording);
    engine.systemManager.Init();
    engine.factory.Init();
    engine.isPlaying = true;

    WindowSettings settings;
    settings.width = 64;
    settings.height = 64;
    settings.show = false;
    settings.cursorFile = "";
    windows = std::make_unique<s_Windows>(settings);
    g_s_Windows = windows.get();
    savedWidth = WindowWidth;
    savedHeight = WindowHeight;
    WindowWidth = 1000;
    WindowHeight = 500;

    ui().mAudio.playLoop = [this](const std::string& name) { sounds.push_back("loop " + name); };
    ui().mAudio.playOneShot = [this](const std::string& name, c_Audio*) { sounds.push_back("once " + name); };
    ui().mAudio.stopAll = [this] { sounds.push_back("stop all"); };
    ui().mAudio.pauseAllExceptLevelBGM = [this](bool p) { sounds.push_back(p ? "pause" : "resume"); };
    ui().mAudio.setMasterVolume = [this](float v) { volumes.push_back(v); };
    ui().mRandomInt = [](int a, int) { return a + 1; };
    std::memset(input().mKeyStateA, 0, 256);
    std::memset(input().mKeyStateB, 0, 256);
    engine.ClearLog();
  }

  void TearDown() override {
    g_s_Windows = nullptr;
    windows.reset();
    WindowWidth = savedWidth;
    WindowHeight = savedHeight;
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
  }

  RecordingUI& ui() { return *recording; }
  s_Input& input() { return *g_s_Input; }
  FactoryBase& factory() { return engine.factory; }

  template <typename T>
  T* Add(Entity* entity) {
    return static_cast<T*>(factory().AddComponent(entity, T::kComponentType, true));
  }

  // An element on an entity of its own, with a transform at `at` of half
  // size `half`.
  c_UI* AddElement(const std::string& name, int group, int type = 0, Vector3f at = {},
                   Vector3f half = {0.1f, 0.1f, 1.0f}) {
    Entity* entity = factory().CreateEntity();
    entity->mName = name;
    c_Transform* transform = Add<c_Transform>(entity);
    transform->mTrans = at;
    transform->mScale = half;
    c_UI* element = Add<c_UI>(entity);
    element->mUIName = name;
    element->mUIGroup = static_cast<uint32_t>(group);
    element->mUIType = static_cast<uint32_t>(type);
    return element;
  }
  c_UI* AddButton(const std::string& name, int group, Vector3f at = {}) { return AddElement(name, group, 1, at); }

  static Entity* EntityOf(const c_UI* element) { return g_Engine->factory.FindEntity(element->entityID); }
  static c_Transform* TransformOf(const c_UI* element) { return EntityOf(element)->GetComponent<c_Transform>(); }
  static Vector3f PositionOf(const c_UI* element) { return TransformOf(element)->mTrans; }

  // The entity "Player" with logic and a transform, made the player.
  c_Logic* AddPlayer() {
    Entity* entity = factory().CreateEntity();
    entity->mName = "Player";
    entity->mTag = "Player";
    Add<c_Transform>(entity);
    c_Logic* logic = Add<c_Logic>(entity);
    g_s_Logic->mPlayerEntity = entity;
    return logic;
  }

  // A main camera, on an entity with a light unless told otherwise.
  c_Camera* AddMainCamera(bool withLight = true) {
    Entity* entity = factory().CreateEntity();
    entity->mName = "Camera";
    Add<c_Transform>(entity);
    c_Camera* camera = Add<c_Camera>(entity);
    if (withLight) Add<c_BaseLight>(entity);
    g_s_Graphics->SetMainCameraComponent(camera);
    return camera;
  }
  static c_BaseLight* LightOf(const c_Camera* camera) {
    return g_Engine->factory.FindEntity(camera->entityID)->GetComponent<c_BaseLight>();
  }

  // The scene start in the named scene.
  void Start(const std::string& scene) {
    engine.mCurrentScene = scene;
    ui().OnSceneStart();
  }

  // One frame of `dt` with exactly `now` held and `before` held in the
  // previous frame; the cursor stays where it is unless moved first.
  void Frame(std::initializer_list<int> now = {}, std::initializer_list<int> before = {}, float dt = 1.0f / 60.0f) {
    std::memset(input().mCurrent, 0, 256);
    std::memset(input().mPrevious, 0, 256);
    for (int code : now) input().mCurrent[code] = 0x80;
    for (int code : before) input().mPrevious[code] = 0x80;
    engine.timer.dt = dt;
    ui().Update();
    input().mCursorBefore = input().mCursorNow;
  }
  // A key pressed (triggered) and a key let go (released), each one frame.
  void Tap(int code, float dt = 1.0f / 60.0f) { Frame({code}, {}, dt); }
  void Release(int code, float dt = 1.0f / 60.0f) { Frame({}, {code}, dt); }
  // A press and release of the key over two frames.
  void Press(int code) {
    Tap(code);
    Release(code);
  }
  // Ends a running slide-in with one long frame and no keys.
  void Settle() {
    if (ui().mSliding) Frame({}, {}, 50.0f);
  }
  // Moves the cursor to window pixels (game alone).
  void MoveCursor(int x, int y) {
    input().mCursorBefore = input().mCursorNow;
    input().mCursorNow = CursorPoint{x, y};
  }
  // Clicks the button: with the cursor in window pixels when the game draws
  // to the window, else with the editor's game-view pointer.
  void Click(const c_UI* button) {
    Settle();
    const Vector3f at = PositionOf(button);
    if (engine.mIsApplication || (engine.mMaximizeOnPlay && engine.isPlaying)) {
      MoveCursor(static_cast<int>((at.x + 1.0f) / 2.0f * static_cast<float>(WindowWidth)),
                 static_cast<int>((1.0f - at.y) / 2.0f * static_cast<float>(WindowHeight)));
    } else {
      input().mGameViewCursor = Vector2f{at.x, at.y};
    }
    Frame({vk::LButton}, {});
    Frame({}, {vk::LButton});
  }

  static void ExpectAt(const c_UI* element, float x, float y, float z) {
    const Vector3f at = PositionOf(element);
    EXPECT_NEAR(at.x, x, 1e-5f) << element->mUIName;
    EXPECT_NEAR(at.y, y, 1e-5f) << element->mUIName;
    EXPECT_NEAR(at.z, z, 1e-5f) << element->mUIName;
  }

  bool CursorVisible() const { return windows->mCursorVisible; }

  Engine engine;
  RecordingUI* recording = nullptr;
  std::unique_ptr<s_Windows> windows;
  std::vector<std::string> sounds;
  std::vector<float> volumes;
  int savedWidth = 0;
  int savedHeight = 0;
};

}  // namespace test
