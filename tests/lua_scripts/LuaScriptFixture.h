#pragma once
// A real engine with its systems created and initialised (no window), so the
// Lua state holds the whole API; a folder of its own as working folder, with
// Assets/Lua/ for the scripts a test writes; a fake gamepad; and a global
// "Record(text)" through which scripts report what they did.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Lua/LuaState.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/Lua/s_Lua.h"
#include "Platform/Gamepad.h"
#include "Platform/VirtualKeyState.h"

namespace luatest {

class LuaScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    mFolder = std::string(VELITH_BINARY_DIR) + "/tests/lua_scripts/tmp_" + name;
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder + "/Assets/Lua");
    std::filesystem::create_directories(mFolder + "/Assets/Serialization");
    mPreviousFolder = std::filesystem::current_path();
    std::filesystem::current_path(mFolder);

    g_VirtualKeyState.Clear();
    mPreviousPad = SetGamepadBackend(&pad);
    pad.attached = false;
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    ASSERT_NE(g_s_Lua, nullptr);
    ASSERT_NE(g_s_Lua->GetState(), nullptr);
    lua().SetFunction("Record", [this](const std::string& text) { records.push_back(text); });
    engine.ClearLog();
  }

  void TearDown() override {
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
    SetGamepadBackend(mPreviousPad);
    g_VirtualKeyState.Clear();
    std::filesystem::current_path(mPreviousFolder);
  }

  LuaState& lua() { return *g_s_Lua->GetState(); }
  s_Lua& system() { return *g_s_Lua; }
  FactoryBase& factory() { return engine.factory; }
  const std::string& Log() const { return engine.mLogText; }

  // Writes "Assets/Lua/<name>" and returns that path.
  static std::string WriteScript(const std::string& name, const std::string& text) {
    const std::string path = "Assets/Lua/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // A new entity with a filed c_Lua running the script.
  c_Lua* Scripted(const std::string& path, Entity** entityOut = nullptr) {
    Entity* e = factory().CreateEntity();
    auto* c = static_cast<c_Lua*>(factory().AddComponent(e, component_type::Lua, true));
    system().LoadScript(c, path);
    if (entityOut) *entityOut = e;
    return c;
  }

  // One play frame of the script system.
  void Frame() {
    engine.isPlaying = true;
    system().Update();
  }

  // Runs code in the globals (for checks); the result as text, or the
  // error text prefixed with "error: ".
  std::string Eval(const std::string& code) {
    const LuaCallResult r = lua().RunString(code, "=check");
    if (!r.ok) return "error: " + r.error;
    return r.resultText.value_or("");
  }

  // Runs code with the component's environment as its _ENV.
  std::string EvalIn(c_Lua* c, const std::string& code) {
    const LuaCallResult r = lua().RunString(code, "=check", c->mScriptEnvironment.get());
    if (!r.ok) return "error: " + r.error;
    return r.resultText.value_or("");
  }

  size_t Count(const std::string& text) const {
    size_t n = 0;
    for (size_t at = Log().find(text); at != std::string::npos; at = Log().find(text, at + 1)) ++n;
    return n;
  }

  Engine engine;
  FakeGamepad pad;
  std::vector<std::string> records;

 private:
  std::string mFolder;
  std::filesystem::path mPreviousFolder;
  GamepadBackend* mPreviousPad = nullptr;
};

}  // namespace luatest
