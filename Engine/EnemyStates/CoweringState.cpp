/*
 * Plays the cowering of a worker: entering zeroes the body, starts the clip and sound, calls the
 * nearest guard in reach, starts the timer and puts an alert indicator above the worker. Update
 * sets the parent's mChangeState when the timer runs out or, if the relieved clip is playing, when
 * that clip has finished. Leaving detaches and hides the indicator so that another worker can take
 * it.
 */
#include "Engine/EnemyStates/CoweringState.h"

#include <cmath>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Entity.h"
#include "Engine/EnemyStates/EnemyClips.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/EnemyStates/PatrolState.h"
#include "Engine/EnemyStates/UnalertedState.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"

namespace {

constexpr uint32_t kAlertIndicatorType = 13;
constexpr uint32_t kInGameGroup = 3;
constexpr float kIndicatorRaise = 0.9f;

const std::vector<std::string>& CalledVoices() {
  static const std::vector<std::string> files{"B_T20.wav", "B_T21.wav", "B_T22.wav", "B_T23.wav", "B_T24.wav"};
  return files;
}

template <typename State>
void Call(State& state, c_Logic* worker, Entity* guard) {
  state.mCalledByWorker = true;
  state.mCaller = worker;
  enemy::PlayVoice(GetAudio(guard), CalledVoices());
}

}  // namespace

const property::table& CoweringState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<CoweringState>("CoweringState",
      property::Member<&CoweringState::screamRadius>("screamRadius").Help("CoweringState"));
  return table;
}

void CoweringState::OnEnter() {
  Entity* self = enemy::OwnerOf(mParent);
  enemy::ZeroBody(self);
  enemy::PlayClip(self, enemy::kClipCower, false);
  if (c_Audio* audio = GetAudio(self)) {
    audio->mVolume = 0.2f;
    PlayOneShotAudio("EnemyCower.wav", audio, nullptr);
  }
  CallNearestGuard();
  mCowerTimer = mCowerTime;
  ShowAlertIndicator(self);
}

void CoweringState::ShowAlertIndicator(Entity* self) {
  // Stays empty on every early return below, so OnExit then has nothing to undo through it.
  mAlertIndicator.Reset();
  if (!g_s_UI || !self) return;
  c_UI* mine = nullptr;
  c_UI* free = nullptr;
  // Prefers an indicator already attached to this worker, so that re-entry does not take a second
  // one; otherwise the first unattached one is used, and with none left nothing is shown.
  for (c_UI* ui : g_s_UI->uiManager.mDenseList) {
    if (!ui || ui->mUIGroup != kInGameGroup || ui->mUIType != kAlertIndicatorType) continue;
    Entity* attached = ui->mAttachedEntity.Get();
    if (attached == self) {
      mine = ui;
      break;
    }
    if (!attached && !free) free = ui;
  }
  c_UI* indicator = mine ? mine : free;
  if (!indicator) return;
  indicator->mAttachedEntity = self;
  indicator->display = true;
  mAlertIndicator = indicator;
  if (c_Transform* t = enemy::TransformOf(enemy::OwnerOf(indicator))) {
    t->mTrans = enemy::PositionOf(self) + Vector3f{0.0f, kIndicatorRaise, 0.0f};
  }
}

void CoweringState::Update(float dt) {
  mCowerTimer -= dt;
  Entity* self = enemy::OwnerOf(mParent);
  const c_Graphics* graphics = enemy::GraphicsOf(self);
  // While the relieved clip plays the timer has no say: the state ends only after the clip has run
  // once.
  if (graphics && graphics->currentAnim == enemy::kClipRelieved) {
    if (graphics->isDoneOnce) mParent->mChangeState = true;
    return;
  }
  if (mCowerTimer <= 0.0f) mParent->mChangeState = true;
}

void CoweringState::OnExit() {
  Entity* self = enemy::OwnerOf(mParent);
  if (g_s_UI) g_s_UI->ReleaseIndicators(self);
  // The indicator may by now be attached to another entity, so it is hidden only while it still
  // names this one.
  if (c_UI* indicator = mAlertIndicator.Get(); indicator && indicator->mAttachedEntity.Get() == self) {
    indicator->display = false;
    indicator->mAttachedEntity = nullptr;
  }
  mAlertIndicator.Reset();
}

void CoweringState::CallNearestGuard() {
  Entity* self = enemy::OwnerOf(mParent);
  if (!g_s_Logic || !self) return;
  const Vector3f at = enemy::PositionOf(self);
  float best = 10000.0f;
  c_Logic* chosen = nullptr;
  for (c_Logic* other : g_s_Logic->logicManager.mDenseList) {
    if (!other || (other->type != static_cast<int32_t>(LOGIC_TYPES::PATROL) &&
                   other->type != static_cast<int32_t>(LOGIC_TYPES::ENEMY))) {
      continue;
    }
    Entity* guard = enemy::OwnerOf(other);
    if (!guard) continue;
    const Vector3f diff = enemy::PositionOf(guard) - at;
    const float d2 = diff.SquaredLength();
    // best is a distance and d2 a square, so best is squared to compare. With a large enough
    // radius, guards at distance 5 and then 4 give 25 < 100000000 and 16 < 25, so the second is
    // chosen. A guard more than 5 units above or below is out of reach however near.
    if (d2 <= screamRadius * screamRadius && std::fabs(diff.y) <= 5.0f && d2 < best * best) {
      chosen = other;
      best = std::sqrt(d2);
    }
  }
  // Only the nearest guard is considered: if it cannot take the call, no other one is tried.
  StateMachine* machine = chosen ? chosen->mStateMachine : nullptr;
  if (!machine) return;
  Entity* guard = enemy::OwnerOf(chosen);
  if (chosen->type == static_cast<int32_t>(LOGIC_TYPES::ENEMY)) {
    // An ENEMY guard is told through its UNALERTED state even when another state is current,
    // whereas a PATROL guard gets the call only while its patrol state is current.
    for (LogicState* s : machine->mStateList) {
      if (s && s->mStateType == static_cast<int32_t>(STATE_TYPE::UNALERTED)) {
        if (auto* post = dynamic_cast<UnalertedState*>(s)) Call(*post, mParent, guard);
      }
    }
    return;
  }
  if (auto* patrol = dynamic_cast<PatrolState*>(machine->mCurrentState);
      patrol && patrol->mStateType == static_cast<int32_t>(STATE_TYPE::PATROL)) {
    Call(*patrol, mParent, guard);
  }
}
