/*
 * Small helpers shared by the phase, its nodes and its weapons. They accept null and then do
 * nothing or return null, so callers can chain them, as in Show(EntityOf(state), false), without
 * checks between. Two lookups reach the phase: CurrentPhase for code that acts only while the
 * phase runs, and RegistrationPhase for weapons that may enter earlier.
 */
#include "Engine/BossPhaseStates/BossSupport.h"

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/BossPhaseStates/BossPhase1State.h"
#include "Engine/BossWeapons/BossShieldState.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/RandomInt.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"

namespace boss {

namespace {
constexpr uint32_t kIdleClip = 26;
constexpr uint32_t kDeathClip = 9;
constexpr uint32_t kPillarDownClip = 28;
}  // namespace

Entity* Boss() { return g_s_Logic ? g_s_Logic->mBossEntity.Get() : nullptr; }

Entity* EntityOf(const LogicState& state) {
  return state.mParent && g_Engine ? g_Engine->factory.FindEntity(state.mParent->entityID) : nullptr;
}

BossPhase1State* CurrentPhase(const c_Logic* owner) {
  const StateMachine* m = owner ? owner->mStateMachine : nullptr;
  return m ? dynamic_cast<BossPhase1State*>(m->mCurrentState) : nullptr;
}

BossPhase1State* RegistrationPhase() {
  Entity* boss = Boss();
  const c_Logic* logic = boss ? boss->GetComponent<c_Logic>() : nullptr;
  const StateMachine* m = logic ? logic->mStateMachine : nullptr;
  // The phase is found by its place in the list, index 2, whatever state is current. Putting
  // another state before it in the boss's machine would stop the weapons from registering.
  if (!m || m->mStateList.size() < 3) return nullptr;
  return dynamic_cast<BossPhase1State*>(m->mStateList[2]);
}

bool VoicesAllowed() {
  Entity* dialogue = g_s_Logic ? g_s_Logic->mDialogueEntity.Get() : nullptr;
  const c_UI* ui = dialogue ? dialogue->GetUIComponent() : nullptr;
  return !ui || !ui->writeMessage;
}

void Voice(c_Audio* audio, const std::vector<std::string>& files, bool stopFirst) {
  // An empty list must stop here, as the upper bound below would become -1. For five files the
  // bounds are 0 and 4.
  if (!audio || files.empty()) return;
  if (stopFirst) snd::Stop(audio->mChannel);
  const int index = RandomInt(0, static_cast<int>(files.size()) - 1);
  PlayOneShotAudio(files[static_cast<size_t>(index)], audio, nullptr);
}

void IdleClip(Entity* boss) {
  c_Graphics* g = boss ? boss->GetComponent<c_Graphics>() : nullptr;
  // Nodes call this every frame, so a clip already running is left alone, and the death clip is
  // never replaced.
  if (!g || g->currentAnim == kIdleClip || g->currentAnim == kDeathClip) return;
  // The pillar-down clip is played once and must finish before idling resumes.
  if (g->currentAnim == kPillarDownClip && !g->isDoneOnce) return;
  g->ChangeAnimations(kIdleClip, false);
}

void Show(Entity* entity, bool shown) {
  if (c_Graphics* g = entity ? entity->GetComponent<c_Graphics>() : nullptr) g->isActive = shown;
}

void Kill(Entity* entity) {
  // Only the health is written; nothing here removes the entity.
  if (c_Logic* logic = entity ? entity->GetComponent<c_Logic>() : nullptr) logic->mHealth = 0;
}

void MoveTo(Entity* entity, const Vector3f& at) {
  if (c_Transform* t = entity ? entity->GetComponent<c_Transform>() : nullptr) t->mTrans = at;
}

void DropShield(BossPhase1State* phase) {
  // Clearing mActive ends the shield's deadly touch, and hiding the model alone would not.
  BossShieldState* shield = phase ? phase->Shield() : nullptr;
  if (!shield) return;
  shield->mActive = false;
  Show(EntityOf(*shield), false);
}

}  // namespace boss
