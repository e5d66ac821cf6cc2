/*
 * Stops the guard in its idle clip and runs the owner's mStateTimer down from mDuration until it
 * falls below zero; entry and exit both refill it.
 */
#include "Engine/EnemyStates/LostSightState.h"

#include "Engine/EnemyStates/EnemyClips.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Logic/c_Logic.h"

void LostSightState::OnEnter() {
  Entity* self = enemy::OwnerOf(mParent);
  enemy::PlayClip(self, enemy::kClipIdle, false);
  enemy::ZeroBody(self);
  mParent->mStateTimer = mDuration;
}

void LostSightState::Update(float dt) {
  if (mParent->mStateTimer >= 0.0f) mParent->mStateTimer -= dt;
}

void LostSightState::OnExit() { mParent->mStateTimer = mDuration; }
