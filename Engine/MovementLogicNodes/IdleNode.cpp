/*
 * Brings the player to rest on entering the idle state: idle clip, movement loops stopped,
 * grounded, no velocity. Each update then asks the entity's shadow stretching, if it has one, to
 * return the shadow; that step does not check the tag.
 */
#include "Engine/MovementLogicNodes/IdleNode.h"

#include "Engine/Audio/s_Audio.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/MovementLogicNodes/MovementSupport.h"
#include "Engine/Physics/c_Rigidbody.h"

using namespace movement;

const property::table& IdleNode::StaticPropertyTable() { return LogicStateNode::StaticPropertyTable(); }

void IdleNode::OnEnter() {
  Entity* entity = EntityOf(mOwner);
  if (!entity || entity->mTag != "Player") return;
  SetClip(Part<c_Graphics>(entity, mOwner, "c_Graphics"), kClipIdle, false);
  // A player without sound stops here.
  if (!GetAudio(entity)) return;
  StopLoop(kSneakLoop);
  StopLoop(kWalkLoop);
  // Reached only with audio present; otherwise the ground flag and velocity keep their previous
  // values.
  mOwner->mOnGround = true;
  if (c_Rigidbody* body = Part<c_Rigidbody>(entity, mOwner, "c_Rigidbody")) body->mVelocity = Vector3f{};
}

void IdleNode::Update(float dt) {
  (void)dt;
  Entity* entity = EntityOf(mOwner);
  if (c_ShadowStretching* stretching = entity ? entity->GetComponent<c_ShadowStretching>() : nullptr) {
    stretching->ReturnShadow();
  }
}
