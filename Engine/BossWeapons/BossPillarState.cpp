/*
 * Lets the player switch a pillar off and reports its fall to the fight. The phase holds a
 * reference to this state and reads mActive to tell whether a pillar still stands, so clearing
 * that flag is what counts. It is cleared in two ways: by the E key in Update, or by leaving the
 * state in OnExit.
 */
#include "Engine/BossWeapons/BossPillarState.h"

#include "Engine/Audio/s_Audio.h"
#include "Engine/BossPhaseStates/BossPhase1State.h"
#include "Engine/BossPhaseStates/BossSupport.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/UI/s_UI.h"

namespace {
constexpr const char* kPrompt = "LightSwitchPrompt";
constexpr int kClipOpen = 7;
constexpr int kClipClose = 8;
constexpr uint32_t kPillarDownClip = 28;

void Prompt(int clip) {
  if (g_s_UI) g_s_UI->ShowInGameUI(kPrompt, true, clip);
}
}  // namespace

void BossPillarState::OnEnter() {
  if (BossPhase1State* phase = boss::RegistrationPhase()) phase->mPillars.push_back(LogicStateRef(this));
}

void BossPillarState::Update(float dt) {
  (void)dt;
  if (!mActive) return;
  Entity* self = boss::EntityOf(*this);
  c_SphereCollider* trigger = GetSphereCollider(self);
  if (!trigger) return;
  Entity* player = trigger->fGetTriggerCollisions("Player");
  c_UI* prompt = g_s_UI ? g_s_UI->GetInGameUIByName(kPrompt) : nullptr;

  const c_Collider* exited = trigger->GetLastExited();
  Entity* exitedOwner = exited && g_Engine ? g_Engine->factory.FindEntity(exited->entityID) : nullptr;
  // Handled before the return below, because a player who has just left is no longer among the
  // overlaps and the prompt would stay open.
  if (exitedOwner && exitedOwner->mTag == "Player") Prompt(kClipClose);

  if (!player) return;
  // Opened only while hidden, so the opening clip is not asked for again on every frame the player
  // stays.
  if (prompt && !prompt->display) Prompt(kClipOpen);
  if (!g_s_Input || !g_s_Input->IsKeyTriggered('E')) return;
  Prompt(kClipClose);
  // Later updates return at once, so the switch works a single time.
  mActive = false;
  PlayOneShotWithVolume("BossPylonDown.wav", 0.4f);
  c_Graphics* model = self->GetComponent<c_Graphics>();
  if (model && g_s_Graphics) g_s_Graphics->UpdateModel(model, "PylonDeactivated.fbxmvn");
  Entity* fighter = boss::Boss();
  if (c_Graphics* g = fighter ? fighter->GetComponent<c_Graphics>() : nullptr) {
    // BossSupport's IdleClip lets this clip run to its end, so the boss's reaction is seen before
    // it idles again.
    g->ChangeAnimations(kPillarDownClip, true);
    g->currentAnimationTime = 0.0f;
  }
}

void BossPillarState::OnExit() {
  // A pillar left for good (destroyed) no longer stands: the stun must be
  // able to come.
  mActive = false;
  boss::Show(boss::EntityOf(*this), false);
  Entity* fighter = boss::Boss();
  // The shield drops even if other pillars stand, but only while the first phase is the boss's
  // current state.
  boss::DropShield(boss::CurrentPhase(fighter ? fighter->GetComponent<c_Logic>() : nullptr));
}
