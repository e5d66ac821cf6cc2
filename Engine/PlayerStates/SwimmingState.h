#pragma once
#include "Engine/Core/ObjectRef.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Math/Vector.h"

class c_ShadowStretching;
class Entity;

// The player sunk into the shadow it stands in: the body hidden (its
// collider on layer 4), the form "ActualShadow" a small head steered
// relative to the camera along "Wall" and "Floor" contacts. Entering costs 20
// energy; on exit the player comes up at the head (its collider on layer 2).
class SwimmingState : public StateOf<SwimmingState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  void OnEnter() override;
  void Update(float dt) override;
  void OnExit() override;

  // The surface the head keeps to, by "Wall" then "Floor" contact.
  Entity* SwimProbe();
  // Steering: facing, velocity reset, force.
  void SwimMove();

  // Set by OnEnter, cleared by the next Update: the gauge animates in the
  // first swim frame only. Cleared at every scene start.
  static bool sFirstSwimFrame;
  static void ResetForSceneStart() { sFirstSwimFrame = false; }

  // The probe found no box ahead: the next steering frame reverses its input.
  bool mFlipAxes = false;
  Vector3f mMoveDir{};
  ComponentRef<c_ShadowStretching> mShadow;
  EntityRef mProbeHit;
};
