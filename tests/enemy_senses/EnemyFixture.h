#pragma once
// The player's world with enemies: guards, patrols and workers with capsule,
// rigid body, model, sound and logic, walls and boxes that block the view,
// and an interface that also records the indicator calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Logic/Checkers.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_Logic.h"
#include "tests/support/PlayerFixture.h"

namespace test {

class IndicatorUI : public ElementRecordingUI {
 public:
  void AttachIndicators(Entity* enemy) override { attached.push_back(enemy ? enemy->mName : "?"); }
  void ReleaseIndicators(Entity* enemy) override { released.push_back(enemy ? enemy->mName : "?"); }
  void ReleaseAlertIndicator(Entity* enemy) override { alertReleased.push_back(enemy ? enemy->mName : "?"); }
  void fReleaseAllIndicators() override { ++allReleased; }
  void Forget() {
    attached.clear();
    released.clear();
    alertReleased.clear();
    allReleased = 0;
  }
  std::vector<std::string> attached;
  std::vector<std::string> released;
  std::vector<std::string> alertReleased;
  int allReleased = 0;
};

// A state that does nothing, standing in for a player state whose class
// another part of the game provides.
class StandInState : public StateOf<StandInState> {
 public:
  using StateOf::StateOf;
  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }
};

class EnemyFixture : public PlayerFixture {
 protected:
  EnemyFixture() {
    for (int i = 1; i <= 34; ++i) mSounds.push_back("B_T" + std::to_string(i) + ".wav");
    mSounds.push_back("EnemyCower.wav");
  }

  void SetUp() override {
    PlayerFixture::SetUp();
    auto* recorder = new IndicatorUI();
    SystemBase* old = engine.systemManager.mSystems[10];
    g_s_UI = recorder;
    engine.systemManager.AddSystem(10, recorder);
    recorder->Init();
    delete old;
    ui = recorder;
    indicators = recorder;
  }
  void Fresh() {
    TearDown();
    SetUp();
  }

  // An enemy of the logic type at `at`, facing `yaw` degrees (0: +z).
  c_Logic* Enemy(const std::string& name, const std::string& tag, LOGIC_TYPES type, const Vector3f& at,
                 float yaw = 0.0f) {
    Entity* e = Place(name, at, tag);
    e->GetComponent<c_Transform>()->mRotation.y = yaw;
    auto* capsule = Add<c_CapsuleCollider>(e);
    capsule->mRadius = kRadius;
    capsule->mHeight = kHalfSegment;
    Add<c_Rigidbody>(e)->mFuturePos = at;
    Model(e);
    Add<c_Audio>(e);
    c_Logic* c = Add<c_Logic>(e);
    c->type = static_cast<int32_t>(type);
    return c;
  }
  c_Logic* Guard(const Vector3f& at, float yaw = 0.0f, const std::string& name = "Enemy") {
    return Enemy(name, "Enemy", LOGIC_TYPES::ENEMY, at, yaw);
  }
  // A box named and tagged `tag` between two points.
  Entity* Blocker(const std::string& tag, const Vector3f& at, const Vector3f& half = {3, 3, 0.2f}) {
    return Box(tag, at, half, tag);
  }

  // The scene start, then the colliders placed.
  void Begin() {
    Start();
    g_s_Physics->UpdateColliders();
  }

  static int32_t Current(const c_Logic* c) {
    const StateMachine* m = c ? c->mStateMachine : nullptr;
    return m && m->mCurrentState ? m->mCurrentState->mStateType : -1;
  }
  template <typename T = LogicState>
  static T* StateOfType(const c_Logic* c, STATE_TYPE type) {
    if (!c || !c->mStateMachine) return nullptr;
    for (LogicState* s : c->mStateMachine->mStateList) {
      if (s && s->mStateType == static_cast<int32_t>(type)) return dynamic_cast<T*>(s);
    }
    return nullptr;
  }
  // Makes the machine's current state one of the type, without entering
  // it; a stand-in is added when the machine lists none.
  static void Put(c_Logic* c, STATE_TYPE type) {
    ASSERT_NE(c->mStateMachine, nullptr);
    LogicState* s = StateOfType(c, type);
    if (!s) {
      s = new StandInState(c);
      s->mStateType = static_cast<int32_t>(type);
      c->mStateMachine->mStateList.push_back(s);
    }
    c->mStateMachine->mCurrentState = s;
  }
  void Move(Entity* e, const Vector3f& to) {
    auto* t = e->GetComponent<c_Transform>();
    t->mTrans = to;
    t->Update();
    if (auto* b = e->GetComponent<c_Rigidbody>()) b->mFuturePos = to;
    g_s_Physics->UpdateColliders();
  }
  static bool IsVoice(const std::string& file, std::initializer_list<int> numbers) {
    for (int n : numbers) {
      if (file == "B_T" + std::to_string(n) + ".wav") return true;
    }
    return false;
  }

  IndicatorUI* indicators = nullptr;
};

}  // namespace test
