#pragma once
// The boss level built in code on the player's world with its drain: the
// boss (tagged "Boss": capsule, held body without gravity, a model that
// casts no shadow, sound, logic of the boss type), its shield, one missile,
// one bomb, pillars tagged "BossPillar", cover boxes tagged "Object", the
// "Dialogue" entity, the two electric fields, an end trigger, a music source,
// the missile marker, the explosion and the prompt elements, and the player.
// Everything runs on the shipped templates; RandomInt answers from a script.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Engine/BossPhaseStates/BossPhase1State.h"
#include "Engine/BossWeapons/BossBombState.h"
#include "Engine/BossWeapons/BossMissileState.h"
#include "Engine/BossWeapons/BossPillarState.h"
#include "Engine/BossWeapons/BossShieldState.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/RandomInt.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "tests/absorbing/AbsorbFixture.h"

namespace boss_test {

// A state standing in for one of the player's (no transition of the
// template leaves it but death).
class StandInState : public StateOf<StandInState> {
 public:
  using StateOf::StateOf;
  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }
};

// The machine's current state when it is the boss's first phase.
inline BossPhase1State* PhaseOf(const c_Logic* logic) {
  return logic && logic->mStateMachine ? dynamic_cast<BossPhase1State*>(logic->mStateMachine->mCurrentState)
                                       : nullptr;
}

class BossFixture : public absorb_test::AbsorbFixture {
 protected:
  // The boss stands on the floor facing +x, the player beside it in its
  // shadow's way (for the light along (1, -1, 0)).
  static constexpr Vector3f kBossAt{-4.0f, kStandHeight, 0.0f};
  static constexpr Vector3f kPlayerAt{-2.2f, kStandHeight, 0.0f};
  static constexpr Vector3f kParking{-100.0f, 15.0f, 100.0f};
  static constexpr Vector3f kEndTriggerAt{12.0f, 1.0f, 0.0f};

  BossFixture() {
    for (const char* s : {"LazerChargeUp.wav", "LazerBlast.wav", "BombExplosion.wav", "BoxBreak.wav",
                          "BossPylonDown.wav", "LevelWin.wav"}) {
      mSounds.push_back(s);
    }
    for (int i = 15; i <= 43; ++i) mSounds.push_back("Boss_" + std::to_string(i) + ".wav");
  }

  void SetUp() override {
    boss = nullptr;
    bossLogic = nullptr;
    shield = missile = bomb = dialogue = chargeField = shockField = endTrigger = nullptr;
    mDialogueWrites = false;
    pillars.clear();
    mRandom.clear();
    AbsorbFixture::SetUp();
    mPreviousRandom = SetRandomIntSourceForTesting([this](int a, int b) {
      (void)b;
      if (mRandom.empty()) return a;
      const int v = mRandom.front();
      mRandom.pop_front();
      return v;
    });
  }
  void TearDown() override {
    SetRandomIntSourceForTesting(mPreviousRandom);
    AbsorbFixture::TearDown();
  }

  // The world without the boss's pieces: floor, camera, light, the
  // interface elements and the player at kPlayerAt.
  void World() {
    Floor(0.0f);
    MakeCamera();
    MakeLight();
    for (const char* name : {"AbsorbtionPrompt", "AbsorbtionBar", "AbsorbtionBarBack", "AbsorbtionDeath",
                             "LightDirPrompt", "LightSwitchPrompt", "UIBallExplosion"}) {
      MakeElement(name);
    }
    element("AbsorbtionBar")->GetComponent<c_Transform>()->mScale = Vector3f{0.195f, 0.02f, 1.0f};
    marker = MakeElement("MissileMarker");
    marker->mUIType = 14;
    MakePlayer(kPlayerAt);
    playerSprite = Add<c_UI>(player);
    mEnergy = 60.0f;
  }

  Entity* MakeBoss(const Vector3f& at = kBossAt, float yaw = 90.0f) {
    boss = Place("Boss", at, "Boss");
    boss->GetComponent<c_Transform>()->mRotation.y = yaw;
    auto* capsule = Add<c_CapsuleCollider>(boss);
    capsule->mRadius = kRadius;
    capsule->mHeight = kHalfSegment;
    auto* b = Add<c_Rigidbody>(boss);
    b->mUseGravity = false;
    b->mFuturePos = at;
    Model(boss, false);
    Add<c_Audio>(boss);
    bossLogic = Add<c_Logic>(boss);
    bossLogic->type = static_cast<int32_t>(LOGIC_TYPES::BOSS);
    return boss;
  }
  // A weapon: a sphere trigger, a model, sound, and logic of the type.
  Entity* Weapon(const std::string& name, const std::string& tag, const Vector3f& at, float radius,
                 LOGIC_TYPES type, bool body) {
    Entity* e = Place(name, at, tag);
    auto* sphere = Add<c_SphereCollider>(e);
    sphere->mRadius = radius;
    sphere->isTrigger = true;
    if (body) {
      auto* b = Add<c_Rigidbody>(e);
      b->mUseGravity = false;
      b->mFuturePos = at;
    }
    Model(e, false);
    Add<c_Audio>(e);
    Add<c_Logic>(e)->type = static_cast<int32_t>(type);
    return e;
  }
  Entity* MakeShield(const Vector3f& at) {
    return shield = Weapon("Shield", "Shield", at, 1.0f, LOGIC_TYPES::BOSSSHIELD, false);
  }
  Entity* MakeMissile(const Vector3f& at = kParking) {
    return missile = Weapon("Missile", "Missile", at, 0.5f, LOGIC_TYPES::BOSSMISSILE, true);
  }
  Entity* MakeBomb(const Vector3f& at = kParking) {
    return bomb = Weapon("Bomb", "Bomb", at, 0.5f, LOGIC_TYPES::BOSSROLLINGBOMB, true);
  }
  Entity* MakePillar(const Vector3f& at, float radius = 1.5f) {
    Entity* e = Weapon("Pillar" + std::to_string(pillars.size()), "BossPillar", at, radius,
                       LOGIC_TYPES::BOSSPILLARS, false);
    pillars.push_back(e);
    return e;
  }
  Entity* Cover(const Vector3f& at) { return Box("Cover", at, Vector3f{1.0f, 1.0f, 1.0f}, "Object"); }
  // "Dialogue", writing its message from the scene start on when asked.
  Entity* MakeDialogue(bool writing = false) {
    dialogue = Place("Dialogue", Vector3f{0, 0, 0}, "Dialogue");
    Add<c_UI>(dialogue);
    mDialogueWrites = writing;
    return dialogue;
  }
  void MakeFields(float shockY = 0.0f) {
    chargeField = Place("ElectricChargeUpField", Vector3f{0, 0, 0});
    Model(chargeField, false)->isActive = false;
    shockField = Place("ElectricField", Vector3f{0, shockY, 0});
    Model(shockField, false)->isActive = false;
  }
  void MakeEndAndMusic() {
    endTrigger = Place("EndTrigger", kEndTriggerAt, "EndTrigger");
    endTrigger->GetComponent<c_Transform>()->mScale = Vector3f{1.5f, 1.5f, 1.5f};
    Add<c_AABBCollider>(endTrigger)->isTrigger = true;
    Add<c_Logic>(endTrigger)->type = static_cast<int32_t>(LOGIC_TYPES::ENDTRIGGER);
    Entity* music = Place("Music", Vector3f{0, 5, 0}, "BGMSource");
    Add<c_Audio>(music);
    Add<c_Logic>(music)->type = static_cast<int32_t>(LOGIC_TYPES::BGMSOURCE);
  }

  // The scene start (which silences every element), the dialogue writing
  // as asked, the light along (1, -1, 0), the colliders placed.
  void Begin() {
    Restart();
    if (dialogue) dialogue->GetUIComponent()->writeMessage = mDialogueWrites;
  }

  BossPhase1State* Phase() {
    const StateMachine* m = bossLogic ? bossLogic->mStateMachine : nullptr;
    return m && m->mStateList.size() > 2 ? dynamic_cast<BossPhase1State*>(m->mStateList[2]) : nullptr;
  }
  int32_t BossNode() {
    BossPhase1State* p = Phase();
    const StateMachine* m = bossLogic ? bossLogic->mStateMachine : nullptr;
    if (!p || !m || m->mCurrentState != p || !p->mCurrentNode) return -1;
    return p->mCurrentNode->mNodeType;
  }
  template <typename T>
  static T* WeaponState(Entity* e) {
    c_Logic* l = e ? e->GetComponent<c_Logic>() : nullptr;
    return l && l->mStateMachine ? dynamic_cast<T*>(l->mStateMachine->mCurrentState) : nullptr;
  }
  // Frames until the boss's node is `node` (at most `limit`); whether it got
  // there.
  bool FramesUntilNode(NODE_TYPE node, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (BossNode() == static_cast<int32_t>(node)) return true;
      WholeFrame();
    }
    return BossNode() == static_cast<int32_t>(node);
  }
  void Move(Entity* e, const Vector3f& to) {
    auto* t = e->GetComponent<c_Transform>();
    t->mTrans = to;
    t->Update();
    if (auto* b = e->GetComponent<c_Rigidbody>()) b->mFuturePos = to;
    g_s_Physics->UpdateColliders();
  }
  // The player's current state becomes a stand-in of the type.
  void PutPlayerIn(STATE_TYPE type) {
    StateMachine* m = playerLogic->mStateMachine;
    ASSERT_NE(m, nullptr);
    auto* s = new StandInState(playerLogic);
    s->mStateType = static_cast<int32_t>(type);
    m->mStateList.push_back(s);
    m->mCurrentState = s;
  }
  Vector3f At(Entity* e) { return e->GetComponent<c_Transform>()->mTrans; }
  bool Shown(Entity* e) { return e->GetComponent<c_Graphics>()->isActive; }

  static constexpr int32_t Node(NODE_TYPE t) { return static_cast<int32_t>(t); }

  bool mDialogueWrites = false;
  std::deque<int> mRandom;
  std::function<int(int, int)> mPreviousRandom;
  Entity* boss = nullptr;
  c_Logic* bossLogic = nullptr;
  Entity* shield = nullptr;
  Entity* missile = nullptr;
  Entity* bomb = nullptr;
  Entity* dialogue = nullptr;
  Entity* chargeField = nullptr;
  Entity* shockField = nullptr;
  Entity* endTrigger = nullptr;
  c_UI* marker = nullptr;
  std::vector<Entity*> pillars;
};

}  // namespace boss_test
