#pragma once
#include "Engine/Logic/LogicState.h"
#include "Engine/Math/Vector.h"
#include "Engine/ObjectiveStates/ObjectiveParts.h"

class c_AABBCollider;
class c_Transform;

// A door: opens by itself once its c_Logic's numOfLocks reaches 0. A door at
// yaw 0, 90, 180 or 270 swings a quarter turn about its hinge at 30 degrees
// a second (one at yaw 90 named "Left..." the other way); a door at any
// other yaw never moves. The door named "ElevatorDoor" rises and shrinks
// instead, until its collider goes. The door needs a c_Transform and a
// c_AABBCollider.
class DoorState : public StateOf<DoorState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

  // Closes an opened door again: transform, collider scale and offset as
  // they were when the door was entered. An elevator door only forgets that
  // it opened. A door that has not opened is left alone.
  void Reset() override;
  // Takes the closed yaw and the hinge, and the snapshot Reset restores.
  void OnEnter() override;
  // The opening, one frame of `dt` seconds.
  void Update(float dt) override;

  // One step of the swing about the hinge: the yaw turns by 30 x dt degrees
  // and the position follows on a circle of `radius` about the hinge.
  void Swing(c_Transform& transform, float radius, float dt);

  // The door has opened.
  bool mUnlocked = false;
  // Yaw when closed, taken on enter.
  float mClosedYaw = 0.0f;
  // The point the door turns about.
  Vector3f mHinge{};
  // -1 for a door named "Left..." at yaw 90, which turns the other way.
  float mSwingSign = 1.0f;

 private:
  bool IsElevator() const;
  // The door's transform and collider, each logged once when missing.
  c_Transform* Transform();
  c_AABBCollider* Collider();

  // The collider's scale and offset on enter, which Reset gives back.
  Vector3f mClosedColliderScale{1, 1, 1};
  Vector3f mClosedColliderOffset{};
  objective::MissingParts mMissing;
};
