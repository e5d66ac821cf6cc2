/*
 * Drives a guard's chase: entering zeroes the body and gives it the chase speed limit and
 * friction, each Update pushes and turns it toward the player's current position, and leaving
 * zeroes the body again and stops the footsteps.
 */
#include "Engine/EnemyStates/AlertedState.h"

#include "Engine/Audio/s_Audio.h"
#include "Engine/EnemyStates/EnemyClips.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Physics/c_Rigidbody.h"

namespace {
constexpr float kChaseSpeed = 7.0f;
constexpr float kChaseFriction = 10.0f;
constexpr float kChaseForce = 25.0f;
}  // namespace

void AlertedState::OnEnter() {
  Entity* self = enemy::OwnerOf(mParent);
  enemy::ZeroBody(self);
  if (c_Rigidbody* body = enemy::BodyOf(self)) {
    body->mSpeedLimit = kChaseSpeed;
    body->mHasSpeedLimit = true;
    body->mFriction = kChaseFriction;
  }
  enemy::PlayClip(self, enemy::kClipChase, false);
}

void AlertedState::Update(float dt) {
  (void)dt;
  Entity* self = enemy::OwnerOf(mParent);
  Entity* player = enemy::Player();
  if (!self || !player) return;
  // Renewed on every Update of the chase; OnExit leaves it set.
  if (c_Logic* playerLogic = enemy::PlayerLogic()) playerLogic->mChased = true;
  const Vector3f target = enemy::PositionOf(player);
  enemy::PushToward(self, target, kChaseForce);
  enemy::Face(self, target);
}

void AlertedState::OnExit() {
  Entity* self = enemy::OwnerOf(mParent);
  enemy::ZeroBody(self);
  enemy::StopFootsteps(GetAudio(self));
}
