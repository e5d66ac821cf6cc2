#pragma once
// The player's world with a guard to drain and a light switch to turn: the
// player (with its effect sprite), a guard of the shipped guard template
// whose capsule stands between the player's feet and the light, the drain's
// and the switch's interface elements, a light switch tagged "LightSw" with
// a sphere trigger, and a fake gamepad that records vibration.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/LogicKinds.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Platform/Gamepad.h"
#include "Platform/VirtualKeys.h"
#include "tests/support/PlayerFixture.h"

namespace absorb_test {

// The recording interface with the drain bar's and the switch prompt's
// behaviour: ShowAbsorbtionBar shows or hides both bar elements, the turn
// prompt's clips start at their first frame, and the released indicators'
// enemies are noted.
class DrainUI : public test::ElementRecordingUI {
 public:
  void ShowAbsorbtionBar(bool show) override {
    barCalls.push_back(show);
    for (const char* name : {"AbsorbtionBar", "AbsorbtionBarBack"}) {
      if (c_UI* element = Find(name)) element->display = show;
    }
  }
  void ReleaseIndicators(Entity* enemy) override { released.push_back(enemy); }
  void ShowInGameUI(const std::string& name, bool show, int clip) override {
    ElementRecordingUI::ShowInGameUI(name, show, clip);
    c_UI* element = Find(name);
    if (!element || name != "LightDirPrompt") return;
    if (clip == 11) element->currIndex = 8;
    if (clip == 12) element->currIndex = 0;
    if (clip == 13) element->currIndex = 4;
  }
  std::vector<bool> barCalls;
  std::vector<Entity*> released;
};

// A stunned guard waits, for as long as the kind table has no class for it.
class QuietStunState : public StateOf<QuietStunState> {
 public:
  using StateOf::StateOf;
  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }
};

class AbsorbFixture : public test::PlayerFixture {
 protected:
  static constexpr int kE = 'E';
  static constexpr int kA = 'A';
  static constexpr int kD = 'D';
  static constexpr int kW = 'W';
  // Where the guard stands: up the slanted light's way from the player's
  // feet at the origin.
  static constexpr Vector3f kGuardAt{-4, 4, 0};
  static constexpr Vector3f kSwitchAt{1.0f, 1.0f, 0.0f};
  static constexpr Vector3f kSwitchView{6.0f, 12.0f, -3.0f};

  AbsorbFixture() {
    mSounds = {"PlayerAbsorptionStart.wav", "PlayerAbsorptionDuring.wav", "PlayerAbsorptionEnd.wav",
               "SwitchCameraUp.wav",        "SwitchCameraDown.wav",       "SwitchChangeDirection.wav",
               "SwitchPrompt.wav"};
  }

  void SetUp() override {
    playerSprite = nullptr;
    guard = nullptr;
    guardLogic = nullptr;
    guardBody = nullptr;
    guardSprite = nullptr;
    pad.vibrations.clear();
    previousPad = SetGamepadBackend(&pad);
    PlayerFixture::SetUp();
    auto* recorder = new DrainUI();
    SystemBase* old = engine.systemManager.mSystems[10];
    g_s_UI = recorder;
    engine.systemManager.AddSystem(10, recorder);
    recorder->Init();
    delete old;
    ui = recorder;
    drainUI = recorder;
    const auto states = StateKinds();
    if (std::none_of(states.begin(), states.end(),
                     [](const StateKind& k) { return k.type == STATE_TYPE::ENEMYSTUN; })) {
      SetKindsForTesting(kQuietStun, {});
    }
  }
  void TearDown() override {
    PlayerFixture::TearDown();
    SetGamepadBackend(previousPad);
  }

  // Floor, camera, slanted light, the interface elements, the player (at
  // `energy`) with its sprite; the guard unless `guard` is false. The scene
  // starts.
  void Scene(float energy = 60.0f, bool guard = true) {
    Floor(0.0f);
    MakeCamera();
    MakeLight();
    for (const char* name : {"AbsorbtionPrompt", "AbsorbtionBar", "AbsorbtionBarBack", "AbsorbtionDeath",
                             "LightDirPrompt"}) {
      MakeElement(name);
    }
    element("AbsorbtionBar")->GetComponent<c_Transform>()->mScale = Vector3f{0.195f, 0.02f, 1.0f};
    MakePlayer();
    playerSprite = Add<c_UI>(player);
    playerSprite->changeAnimationTimer = 0.11f;
    mEnergy = energy;
    if (guard) MakeGuard();
    Restart();
  }
  // The scene start again (after the scene has changed), the player at the
  // energy asked for and the guard at 30 to give.
  void Restart() {
    Start();
    playerLogic->mShadowEnergy = mEnergy;
    if (guardLogic) guardLogic->mShadowEnergy = 30.0f;
    g_s_Graphics->lightDir = Vector3f{1, -1, 0};
    g_s_Physics->UpdateColliders();
  }
  // The guard of the shipped template, with its sprite, a held body and 30
  // energy to give.
  void MakeGuard() {
    guard = Guard(kGuardAt);
    guardLogic = Add<c_Logic>(guard);
    guardLogic->type = static_cast<int32_t>(LOGIC_TYPES::ENEMY);
    guardLogic->mShadowEnergy = 30.0f;
    guardBody = Add<c_Rigidbody>(guard);
    guardBody->mUseGravity = false;
    guardBody->mFuturePos = kGuardAt;
    guardSprite = Add<c_UI>(guard);
    guardSprite->changeAnimationTimer = 0.05f;
  }
  // The switch beside the player: its trigger, sound and logic naming its
  // view.
  Entity* MakeSwitch(bool withLogic = true) {
    Entity* e = Place("LightSwitch", kSwitchAt, "LightSw");
    auto* trigger = Add<c_SphereCollider>(e);
    trigger->mRadius = 0.8f;
    trigger->isTrigger = true;
    Add<c_Audio>(e);
    if (withLogic) {
      c_Logic* logic = Add<c_Logic>(e);
      logic->type = static_cast<int32_t>(LOGIC_TYPES::LIGHT);
      logic->mCamPanFinalPos = kSwitchView;
      logic->mFinalRotationForLightSwitch = 270.0f;
    }
    return e;
  }

  // A frame with E held that went down in it: the key event reaches the
  // player's input component, and the key table holds E.
  void PressE(float dt = 1.0f / 60.0f) {
    g_s_Input->QueueInputKey(kE);
    WholeFrame({kE}, dt);
  }
  // Starts over within a test (a table of cases).
  void Fresh() {
    TearDown();
    SetUp();
  }

  Entity* element(const std::string& name) { return EntityOf(drainUI->Find(name)); }
  float BarWidth() { return element("AbsorbtionBar")->GetComponent<c_Transform>()->mScale.x; }
  float Zoom() { return g_s_Graphics->ActiveCamera().Zoom; }
  std::pair<uint16_t, uint16_t> LastVibration() const {
    return pad.vibrations.empty() ? std::make_pair(uint16_t{0}, uint16_t{0}) : pad.vibrations.back();
  }
  static int32_t StateOf(const c_Logic* logic) {
    const StateMachine* m = logic ? logic->mStateMachine : nullptr;
    return m && m->mCurrentState ? m->mCurrentState->mStateType : -1;
  }
  LogicState* PlayerState() { return playerLogic->mStateMachine->mCurrentState; }

  static constexpr int32_t kAbsorbing = static_cast<int32_t>(STATE_TYPE::ABSORBING);
  static constexpr int32_t kMovement = static_cast<int32_t>(STATE_TYPE::MOVEMENT);
  static constexpr int32_t kLightSwitching = static_cast<int32_t>(STATE_TYPE::LIGHTSWITCHING);
  static constexpr int32_t kEnemyStun = static_cast<int32_t>(STATE_TYPE::ENEMYSTUN);
  static constexpr int32_t kEnd = static_cast<int32_t>(STATE_TYPE::END);
  static constexpr std::pair<uint16_t, uint16_t> kFull{65535, 65535};
  static constexpr std::pair<uint16_t, uint16_t> kStill{0, 0};

  static constexpr StateKind kQuietStun[] = {
      {STATE_TYPE::ENEMYSTUN, [](c_Logic* owner) -> LogicState* { return new QuietStunState(owner); }}};

  float mEnergy = 60.0f;
  FakeGamepad pad;
  GamepadBackend* previousPad = nullptr;
  DrainUI* drainUI = nullptr;
  c_UI* playerSprite = nullptr;
  Entity* guard = nullptr;
  c_Logic* guardLogic = nullptr;
  c_Rigidbody* guardBody = nullptr;
  c_UI* guardSprite = nullptr;
};

}  // namespace absorb_test
