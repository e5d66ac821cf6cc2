#pragma once
// The gameplay harness: an engine with its systems (no window) working in a
// fresh folder of its own that holds the shipped state-machine templates (or
// none, for tests that write their own), levels built in code, the scene
// start, and whole logic frames in system order with keys injected into the
// virtual-key table and a frame time of the test's choosing. The build's
// placeholder sounds are copied in; the sound layer plays to the null device
// the tests run with.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Lua/s_Lua.h"
#include "Engine/Physics/s_Physics.h"
#include "Platform/VirtualKeyState.h"

namespace test {

class GameplayHarness : public ::testing::Test {
 protected:
  // Set in a derived fixture's constructor: start with an empty template
  // folder instead of the shipped one.
  bool mShippedTemplates = true;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    mFolder = std::string(VELITH_BINARY_DIR) + "/tests/gameplay/tmp_" + name;
    std::filesystem::remove_all(mFolder);
    const std::string templates = mFolder + "/" + kTemplateFolder;
    std::filesystem::create_directories(templates);
    if (mShippedTemplates) {
      for (const auto& entry :
           std::filesystem::directory_iterator(std::string(VELITH_SOURCE_DIR) + "/" + kTemplateFolder)) {
        std::filesystem::copy_file(entry.path(), templates + entry.path().filename().string());
      }
    }
    // The placeholder sounds the build writes, which the states play.
    const std::string sounds = std::string(VELITH_SOURCE_DIR) + "/" + kAudioFolder;
    std::filesystem::create_directories(mFolder + "/" + kAudioFolder);
    if (std::filesystem::is_directory(sounds)) {
      for (const auto& entry : std::filesystem::directory_iterator(sounds)) {
        std::filesystem::copy_file(entry.path(), mFolder + "/" + kAudioFolder + entry.path().filename().string());
      }
    }
    mPreviousFolder = std::filesystem::current_path();
    std::filesystem::current_path(mFolder);
    ReleaseAllKeys();

    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    engine.isPlaying = true;
    engine.ClearLog();  // what the start-up said of the folder's missing levels
  }

  void TearDown() override {
    ReleaseAllKeys();
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
    std::filesystem::current_path(mPreviousFolder);
  }

  static constexpr const char* kTemplateFolder = "Assets/Serialization/StateMachine/";
  static constexpr const char* kAudioFolder = "Assets/Audio/";

  FactoryBase& factory() { return engine.factory; }
  s_Logic& logic() { return *g_s_Logic; }
  const std::string& Log() const { return engine.mLogText; }

  // An entity with the name and tag (default: the name).
  Entity* AddEntity(const std::string& name, const std::string& tag = "") {
    Entity* entity = factory().CreateEntity();
    entity->mName = name;
    entity->mTag = tag.empty() ? name : tag;
    return entity;
  }
  // A component of the type added to the entity, filed at once.
  template <typename T>
  T* Add(Entity* entity) {
    return static_cast<T*>(factory().AddComponent(entity, T::kComponentType, true));
  }
  // An entity with a logic component of the LOGIC_TYPES value.
  c_Logic* AddLogic(const std::string& name, int32_t type, const std::string& tag = "") {
    c_Logic* c = Add<c_Logic>(AddEntity(name, tag));
    c->type = type;
    return c;
  }

  // The scene start of the systems that take part in a logic frame.
  void StartScene() {
    g_s_Input->OnSceneStart();
    g_s_Logic->OnSceneStart();
  }

  // One frame of `dt` seconds with exactly the given keys held: input,
  // logic, scripts and physics, in system order.
  void Frame(std::initializer_list<int> held = {}, float dt = 1.0f / 60.0f) {
    ReleaseAllKeys();
    for (int code : held) g_VirtualKeyState.Set(code, VirtualKeyState::kDown);
    engine.timer.dt = dt;
    g_s_Input->Update();
    g_s_Logic->Update();
    if (g_s_Lua) g_s_Lua->Update();
    if (g_s_Physics) g_s_Physics->Update();
  }

  static void ReleaseAllKeys() {
    for (int code = 0; code < VirtualKeyState::kSize; ++code) g_VirtualKeyState.Set(code, 0);
  }

  // Writes a file into the working folder.
  void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  Engine engine;
  std::string mFolder;
  std::filesystem::path mPreviousFolder;
};

}  // namespace test
