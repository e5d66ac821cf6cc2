/*
 * Throws the player upwards on entry, then steers it each frame until a ray down finds ground
 * while the vertical velocity is exactly zero. OnEnter clears the owner's mOnGround and Update
 * sets it again, so that flag carries the landing out of the node. A missing component drops just
 * the steps that need it.
 */
#include "Engine/MovementLogicNodes/JumpingNode.h"

#include "Engine/Audio/s_Audio.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/MovementLogicNodes/MovementSupport.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Transform/c_Transform.h"

using namespace movement;

namespace {
constexpr float kJumpGravity = 27.0f;
constexpr float kAirForce = 100.0f;
}  // namespace

const property::table& JumpingNode::StaticPropertyTable() { return LogicStateNode::StaticPropertyTable(); }

void JumpingNode::OnEnter() {
  Entity* entity = EntityOf(mOwner);
  if (c_Rigidbody* body = Part<c_Rigidbody>(entity, mOwner, "c_Rigidbody")) {
    // Replaces the whole velocity, so sideways speed from before the jump is lost.
    body->mVelocity = Vector3f{0.0f, mJumpSpeed, 0.0f};
    // Nothing lowers it again.
    body->mGravity = kJumpGravity;
    body->mUseGravity = true;
  }
  SetClip(Part<c_Graphics>(entity, mOwner, "c_Graphics"), kClipJump, true);
  mOwner->mOnGround = false;
  PlayJumpSound(entity, mOwner);
  StopLoop(kSneakLoop);
  StopLoop(kWalkLoop);
}

void JumpingNode::Update(float dt) {
  (void)dt;
  Entity* entity = EntityOf(mOwner);
  if (!entity) return;
  if (c_ShadowStretching* stretching = entity->GetComponent<c_ShadowStretching>()) stretching->ReturnShadow();
  c_Transform* transform = Part<c_Transform>(entity, mOwner, "c_Transform");
  c_Rigidbody* body = Part<c_Rigidbody>(entity, mOwner, "c_Rigidbody");
  const Heading heading = CameraHeading();
  // Yaw is theta plus 90: a heading along +x has theta 0 and gives yaw 90.
  if (transform && heading.turns) transform->mRotation = Vector3f{0.0f, heading.theta + 90.0f, 0.0f};
  if (body) body->mTotalForce += heading.force * kAirForce;
  if (entity->mTag == "ActualShadow" || !transform || !body) return;
  // The ray still hits just after take-off; the velocity test keeps that from counting as a
  // landing.
  if (ProbeGround(transform->mTrans) && body->mVelocity.y == 0.0f) {
    mOwner->mOnGround = true;
    SilenceSwitchPrompt();
  }
}

void JumpingNode::OnExit() { PlayOneShotAudio(kLandingSound, nullptr, nullptr); }
