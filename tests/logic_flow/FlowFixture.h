#pragma once
// The fixture level of the level-flow tests, built in code: a floor, the
// player (named and tagged "Player") on it, an end trigger, a music source,
// two light switches side by side, a guard and a worker, and the switches'
// prompt element; run in whole frames with the real physics step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Audio/c_Audio.h"
#include "Engine/BasicStates/SwitchState.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/RandomInt.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "tests/support/GameplayHarness.h"

namespace flow_test {

// Where things stand in the fixture level.
inline const Vector3f kPlayerStart{0.0f, 1.0f, 0.0f};
inline const Vector3f kEndTriggerAt{12.0f, 1.0f, 0.0f};
inline const Vector3f kSwitch1At{-6.0f, 1.0f, 0.0f};
inline const Vector3f kSwitch2At{-6.0f, 1.0f, 1.0f};
// Inside both switches' triggers.
inline const Vector3f kBetweenSwitches{-6.0f, 1.0f, 0.5f};

// Every sound the level flow and the basic states play.
inline std::vector<std::string> FlowSounds() {
  std::vector<std::string> s = {"LevelWin.wav",  "SwitchPrompt.wav",  "PlayerWalk.wav", "PlayerSneak.wav",
                                "LevelBGM.wav",  "BossTheme.wav",     "LevelAmbience.wav", "LevelLose.wav",
                                "PlayerDies.wav"};
  for (int i = 15; i <= 19; ++i) s.push_back("B_T" + std::to_string(i) + ".wav");
  for (int i = 1; i <= 5; ++i) s.push_back("B_W" + std::to_string(i) + ".wav");
  return s;
}

class FlowTest : public test::GameplayHarness {
 protected:
  FlowTest() { mSounds = FlowSounds(); }

  void SetUp() override {
    GameplayHarness::SetUp();
    // A fixed draw for the voices: the voice tests set their own.
    SetRandomIntSourceForTesting([](int a, int) { return a; });
  }
  void TearDown() override {
    SetRandomIntSourceForTesting({});
    GameplayHarness::TearDown();
  }

  // An entity with a transform at `at` of scale `scale`.
  Entity* Place(const std::string& name, const std::string& tag, Vector3f at, Vector3f scale = {1, 1, 1}) {
    Entity* e = AddEntity(name, tag);
    auto* t = Add<c_Transform>(e);
    t->mTrans = at;
    t->mScale = scale;
    t->Update();
    return e;
  }
  c_Logic* LogicOn(Entity* e, LOGIC_TYPES type) {
    auto* c = Add<c_Logic>(e);
    c->type = static_cast<int32_t>(type);
    return c;
  }
  // A box collider of the entity's scale; a trigger when asked.
  c_AABBCollider* BoxOn(Entity* e, bool trigger = false) {
    auto* box = Add<c_AABBCollider>(e);
    box->isTrigger = trigger;
    return box;
  }
  // A kinematic body without gravity: it stays where the test puts it.
  c_Rigidbody* HeldBodyOn(Entity* e) {
    auto* body = Add<c_Rigidbody>(e);
    body->mIsKinematic = true;
    body->mUseGravity = false;
    body->mFuturePos = e->GetComponent<c_Transform>()->mTrans;
    return body;
  }

  struct Level {
    Entity* floor = nullptr;
    Entity* player = nullptr;
    Entity* endTrigger = nullptr;
    Entity* music = nullptr;
    Entity* switch1 = nullptr;
    Entity* switch2 = nullptr;
    Entity* guard = nullptr;
    Entity* worker = nullptr;
    c_UI* prompt = nullptr;
  };

  // The fixture level, in this list order: floor, music source, end trigger,
  // player, the two switches, guard, worker, prompt; with playerLast the
  // player comes after the worker.
  Level BuildLevel(bool withEndTrigger = true, bool playerLast = false) {
    Level l;
    l.floor = Place("Floor", "Floor", {0.0f, -1.0f, 0.0f}, {30.0f, 1.0f, 30.0f});
    BoxOn(l.floor);
    auto player = [&] {
      l.player = Place("Player", "Player", kPlayerStart, {0.5f, 0.5f, 0.5f});
      LogicOn(l.player, LOGIC_TYPES::PLAYER);
      BoxOn(l.player);
      HeldBodyOn(l.player);
      Add<c_Graphics>(l.player);
      Add<c_Audio>(l.player);
      Add<c_ShadowStretching>(l.player);
    };
    l.music = Place("Music", "BGMSource", {0.0f, 5.0f, 0.0f});
    LogicOn(l.music, LOGIC_TYPES::BGMSOURCE);
    Add<c_Audio>(l.music);
    if (withEndTrigger) {
      l.endTrigger = Place("EndTrigger", "EndTrigger", kEndTriggerAt, {1.5f, 1.5f, 1.5f});
      LogicOn(l.endTrigger, LOGIC_TYPES::ENDTRIGGER);
      BoxOn(l.endTrigger, true);
    }
    if (!playerLast) player();
    l.switch1 = MakeSwitch("LightSwitch1", kSwitch1At);
    l.switch2 = MakeSwitch("LightSwitch2", kSwitch2At);
    l.guard = Place("Guard", "Enemy", {0.0f, 1.0f, 10.0f});
    LogicOn(l.guard, LOGIC_TYPES::ENEMY);
    Add<c_Audio>(l.guard);
    l.worker = Place("Worker", "Worker", {0.0f, 1.0f, -10.0f});
    LogicOn(l.worker, LOGIC_TYPES::WORKER);
    Add<c_Audio>(l.worker);
    if (playerLast) player();
    Entity* ui = AddEntity("Prompt", "UI");
    l.prompt = Add<c_UI>(ui);
    l.prompt->mUIName = "LightSwitchPrompt";
    l.prompt->mUIGroup = 3;
    mLevel = l;
    return l;
  }
  Entity* MakeSwitch(const std::string& name, Vector3f at) {
    Entity* e = Place(name, "LightSw", at);
    LogicOn(e, LOGIC_TYPES::LIGHT);
    auto* trigger = Add<c_SphereCollider>(e);
    trigger->mRadius = 0.8f;
    trigger->isTrigger = true;
    Add<c_Audio>(e);
    return e;
  }

  // Puts the player at `at` (it stays there: its body is kinematic).
  void MovePlayer(Vector3f at) {
    mLevel.player->GetComponent<c_Transform>()->mTrans = at;
    mLevel.player->GetComponent<c_Rigidbody>()->mFuturePos = at;
  }

  static c_Logic* LogicOf(Entity* e) { return e ? e->GetComponent<c_Logic>() : nullptr; }
  // The STATE_TYPE of the entity's current state; -1 without one.
  static int StateOf(Entity* e) {
    c_Logic* c = LogicOf(e);
    if (!c || !c->mStateMachine || !c->mStateMachine->mCurrentState) return -1;
    return c->mStateMachine->mCurrentState->mStateType;
  }

  Level mLevel;
};

}  // namespace flow_test
