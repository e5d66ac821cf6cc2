/*
 * Runs two independent timers and turns them into move requests on the boss's phase, with
 * mSightings cycling through the attacks.
 */
#include "Engine/BossActionNodes/BossIdleNode.h"

#include "Engine/BossPhaseStates/BossPhase1State.h"
#include "Engine/BossPhaseStates/BossSupport.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Logic/c_Logic.h"

namespace {
constexpr float kInterval = 3.0f;
}  // namespace

void BossIdleNode::OnEnter() { mPhase = boss::CurrentPhase(mOwner); }

void BossIdleNode::Update(float dt) {
  boss::IdleClip(enemy::OwnerOf(mOwner));
  if (!mPhase) return;
  if (mLightTurnTimer <= kInterval) {
    mLightTurnTimer += dt;
  } else {
    mLightTurnTimer = 0.0f;
    mPhase->mMoveUp = true;
  }
  if (mLockOnTimer <= kInterval) {
    mLockOnTimer += dt;
    return;
  }
  // mLockOnTimer is not reset on this path, so once it has passed 3 seconds the sight test repeats
  // each update until the player is seen.
  if (!mPhase->CanSeePlayer()) return;
  switch (mSightings % 3) {
    case 0: mPhase->mMoveDown = true; break;
    case 1: mPhase->mMoveLeft = true; break;
    default: mPhase->mMoveRight = true; break;
  }
  mSightings = (mSightings + 1) % 3;
  mLockOnTimer = 0.0f;
}
