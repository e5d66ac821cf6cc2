/*
 * Plays the idle clip on entry. For a worker alone, each update counts mWaitTimer down and raises
 * mChangeState once the timer is found spent; leaving the state refills it to 3 seconds and lowers
 * the flag.
 */
#include "Engine/EnemyStates/EnemyIdleState.h"

#include "Engine/EnemyStates/EnemyClips.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/c_Logic.h"

namespace {
bool IsWorker(const c_Logic* c) { return c && c->type == static_cast<int32_t>(LOGIC_TYPES::WORKER); }
}  // namespace

void EnemyIdleState::OnEnter() { enemy::PlayClip(enemy::OwnerOf(mParent), enemy::kClipIdle, false); }

void EnemyIdleState::Update(float dt) {
  if (!IsWorker(mParent)) return;
  if (mWaitTimer <= 0.0f) {
    mParent->mChangeState = true;
  } else {
    mWaitTimer -= dt;
  }
}

void EnemyIdleState::OnExit() {
  if (!IsWorker(mParent)) return;
  mWaitTimer = 3.0f;
  mParent->mChangeState = false;
}
