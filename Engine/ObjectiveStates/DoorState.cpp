/*
 * Opens a door over many updates once its parent has no locks left. OnEnter records the closed
 * yaw, the hinge point and the collider's shape, from which Update and Swing work out each step.
 * An entity named ElevatorDoor skips that setup and rises while shrinking instead of swinging.
 * mUnlocked is set when the movement ends, not when it begins, and from then on Update does
 * nothing until Reset clears it.
 */
#include "Engine/ObjectiveStates/DoorState.h"

#include <cmath>
#include <utility>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Core/Entity.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Transform/c_Transform.h"

namespace {
constexpr float kDegreesPerSecond = 30.0f;
constexpr float kPi = 3.1415927f;
constexpr const char* kOpenSound = "DoorSwitchPress.wav";
constexpr const char* kKind = "Door";

// Exact comparison: a door closed at 89.9 gets no hinge shift in OnEnter and never swings.
bool IsSwingYaw(float yaw) { return yaw == 0.0f || yaw == 90.0f || yaw == 180.0f || yaw == 270.0f; }
}  // namespace

bool DoorState::IsElevator() const {
  const Entity* entity = objective::EntityOf(*this);
  return entity && entity->mName == "ElevatorDoor";
}

c_Transform* DoorState::Transform() {
  Entity* entity = objective::EntityOf(*this);
  c_Transform* transform = entity ? entity->GetComponent<c_Transform>() : nullptr;
  return mMissing.Check(transform, *this, kKind, "c_Transform", "it does not open") ? transform : nullptr;
}

c_AABBCollider* DoorState::Collider() {
  Entity* entity = objective::EntityOf(*this);
  c_AABBCollider* collider = entity ? entity->GetComponent<c_AABBCollider>() : nullptr;
  return mMissing.Check(collider, *this, kKind, "c_AABBCollider", "it does not open") ? collider : nullptr;
}

void DoorState::OnEnter() {
  if (IsElevator()) return;
  c_Transform* transform = Transform();
  c_AABBCollider* collider = Collider();
  if (!transform || !collider) return;
  const Entity* entity = objective::EntityOf(*this);
  const float yaw = transform->mRotation.y;
  // Only a door at yaw 90 turns the other way for its "Left" name; at the
  // other yaws such a door keeps the usual hinge and swing.
  const bool left = entity && entity->mName.compare(0, 4, "Left") == 0;
  mSwingSign = left && yaw == 90.0f ? -1.0f : 1.0f;

  mClosedYaw = yaw;
  // The hinge lies one half extent from the door's centre, along x for yaws 0 and 180 and along z
  // for 90 and 270.
  mHinge = transform->mTrans;
  const Vector3f e = collider->mExtents;
  const float sign = mSwingSign;
  if (yaw == 180.0f) {
    mHinge.x -= e.x * sign;
  } else if (yaw == 0.0f) {
    mHinge.x += e.x * sign;
    collider->offset.z = -collider->offset.z;
  } else if (yaw == 90.0f) {
    mHinge.z -= e.z * sign;
  } else if (yaw == 270.0f) {
    mHinge.z += e.z * sign;
  }
  // Saved after the offset flip for yaw 0, so Reset brings back the flipped offset.
  mClosedColliderScale = collider->mScale;
  mClosedColliderOffset = collider->offset;
  transform->copy();
}

void DoorState::Update(float dt) {
  if (mUnlocked || !mParent || mParent->numOfLocks > 0) return;
  c_Transform* transform = Transform();
  c_AABBCollider* collider = Collider();
  if (!transform || !collider) return;
  Entity* entity = objective::EntityOf(*this);
  c_Audio* audio = entity ? entity->GetComponent<c_Audio>() : nullptr;
  // Unlike the transform and the collider, a missing sound source does not stop the door.
  const bool playSound = mMissing.Check(audio, *this, kKind, "c_Audio", "it opens silently");

  if (IsElevator()) {
    // One unit a second up, shrinking by the collider's height; a collider
    // without height counts as fully risen.
    transform->mTrans.y += dt;
    const float height = collider->mScale.y;
    if (height > 0.0f) {
      // With a collider height of 4 and a starting scale of 1, the scale reaches zero after 4
      // seconds, when the door has risen by 4.
      transform->mScale.y -= dt / height;
      if (transform->mScale.y > 0.0f) return;
    }
    collider->isEnable = false;
    if (playSound) objective::PlayOneShot(kOpenSound, *audio);
  } else {
    if (!IsSwingYaw(mClosedYaw)) return;
    // Must be the same half extent that OnEnter used for the hinge, or the door would jump on its
    // first step.
    const float r = (mClosedYaw == 0.0f || mClosedYaw == 180.0f) ? collider->mExtents.x : collider->mExtents.z;
    Swing(*transform, r, dt);
    float& yaw = transform->mRotation.y;
    bool open = false;
    // A step can overshoot, so the yaw is set to the exact end angle: closed at 180, a yaw of 91
    // less a step of 3 gives 88 and becomes 90.
    if (mClosedYaw == 180.0f && yaw <= 90.0f) {
      yaw = 90.0f;
      open = true;
    } else if (mClosedYaw == 0.0f && yaw <= 270.0f) {
      yaw = 270.0f;
      open = true;
    } else if (mClosedYaw == 90.0f && mSwingSign == 1.0f && yaw <= 0.0f) {
      yaw = 0.0f;
      open = true;
    } else if (mClosedYaw == 90.0f && mSwingSign == -1.0f && yaw >= 180.0f) {
      yaw = 180.0f;
      open = true;
    } else if (mClosedYaw == 270.0f && yaw <= 180.0f) {
      yaw = 180.0f;
      open = true;
    }
    if (!open) return;
    // The box turns with the door.
    std::swap(collider->mScale.x, collider->mScale.z);
    // The offset moves to the other axis along with the swapped scale. Closed at 180, an offset z
    // of 2 becomes x = -2 and z = 0.
    Vector3f& offset = collider->offset;
    if (mClosedYaw == 0.0f || mClosedYaw == 180.0f) {
      offset.x = -offset.z;
      offset.z = 0.0f;
    } else {
      offset.z = offset.x * mSwingSign;
      offset.x = 0.0f;
    }
    if (playSound) objective::PlayOneShot(kOpenSound, *audio);
  }
  // Reached only in the update that completes the opening, so the swap, the sound and the recorded
  // use happen once per opening.
  mUnlocked = true;
  objective::RecordUse(*this);
}

void DoorState::Swing(c_Transform& transform, float r, float dt) {
  // At 30 degrees a second a quarter turn takes about 3 seconds.
  const float s = kDegreesPerSecond * dt;
  const float theta = mClosedYaw;
  float& yaw = transform.mRotation.y;
  const float y = yaw;
  float a = ((theta - y) - s) * kPi / 180.0f;
  const Vector3f h = mHinge;
  Vector3f& p = transform.mTrans;
  if (theta == 180.0f) {
    yaw = y - s;
    p.x = h.x + r * std::cos(a);
    p.z = h.z + r * std::sin(a);
  } else if (theta == 0.0f) {
    yaw = y - s;
    if (yaw < 0.0f) {
      // A negative yaw would meet Update's test for 270 or less and throw the door fully open on
      // its first step. Wrapping to 358.9 lets it count down from there; the angle below is the
      // same value in radians.
      yaw = 358.9f;
      a = 6.2639866f;
    }
    p.x = h.x - r * std::cos(a);
    p.z = h.z - r * std::sin(a);
  } else if (theta == 90.0f) {
    yaw = y - s * mSwingSign;
    p.x = h.x - r * mSwingSign * std::sin(a);
    p.z = h.z + r * mSwingSign * std::cos(a);
  } else if (theta == 270.0f) {
    yaw = y - s;
    p.x = h.x + r * std::sin(a);
    p.z = h.z - r * std::cos(a);
  }
}

void DoorState::Reset() {
  if (!mUnlocked) return;
  mUnlocked = false;
  if (IsElevator()) return;
  c_Transform* transform = Transform();
  c_AABBCollider* collider = Collider();
  // The hinge and closed yaw are left as OnEnter set them, since the next opening measures from
  // them again.
  if (transform) transform->reset();
  if (collider) {
    collider->mScale = mClosedColliderScale;
    collider->offset = mClosedColliderOffset;
  }
}
