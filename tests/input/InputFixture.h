#pragma once
// An engine with its systems created and initialised (no window unless a test
// makes one), a fake gamepad installed, a clean key-state table, and helpers
// to make entities with input and logic components.
#include <gtest/gtest.h>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/UI/s_UI.h"
#include "Platform/Gamepad.h"
#include "Platform/VirtualKeyState.h"

namespace test {

class InputFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    g_VirtualKeyState.Clear();
    previousBackend = SetGamepadBackend(&pad);
    pad.attached = false;
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    ASSERT_NE(g_s_Input, nullptr);
    g_s_Input->OnSceneStart();
  }
  void TearDown() override {
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    SetGamepadBackend(previousBackend);
    g_VirtualKeyState.Clear();
    g_Engine = nullptr;
  }

  s_Input& input() { return *g_s_Input; }

  Entity* MakeEntity(const char* name, bool withLogic, bool withInput, bool withAudio = false) {
    Entity* e = engine.factory.CreateEntity();
    e->mName = name;
    if (withLogic) engine.factory.AddComponent(e, component_type::Logic, true);
    if (withInput) engine.factory.AddComponent(e, component_type::Input, true);
    if (withAudio) engine.factory.AddComponent(e, component_type::Audio, true);
    return e;
  }
  // An entity named "Player" with logic (type PLAYER, on ground) and input,
  // made the logic system's player.
  Entity* MakePlayer(bool withAudio = false) {
    Entity* e = MakeEntity("Player", true, true, withAudio);
    c_Logic* logic = e->GetComponent<c_Logic>();
    logic->type = 1;
    logic->mOnGround = true;
    g_s_Logic->mPlayerEntity = e;
    return e;
  }
  static c_Input* InputOf(Entity* e) { return e->GetComponent<c_Input>(); }
  static c_Logic* LogicOf(Entity* e) { return e->GetComponent<c_Logic>(); }

  Engine engine;
  FakeGamepad pad;
  GamepadBackend* previousBackend = nullptr;
};

}  // namespace test
