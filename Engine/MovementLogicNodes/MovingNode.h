#pragma once
#include "Engine/Logic/LogicStateNode.h"

// The player sneaks, or runs while Shift is held, relative to the camera;
// turns smoothly towards its way; jumps with Space; plays its footsteps and
// shows the noise marker while running; finds out whether it stands on
// ground.
class MovingNode : public NodeOf<MovingNode, NODE_TYPE::MOVINGNODE> {
 public:
  using NodeOf::NodeOf;

  // The LogicStateNode table.
  static const property::table& StaticPropertyTable();

  // Speed cap 6, friction 100; the running clip with Shift held, else the
  // sneaking clip, looped.
  void OnEnter() override;
  // One frame of movement (see the source for the order of the steps).
  // Turning and forces are per frame.
  void Update(float dt) override;
  // The body stops (velocity, force and acceleration zero), the player no
  // longer runs and the noise marker hides.
  void OnExit() override;

  // Cleared by a jump; the next grounded frame sets it with the landing.
  bool mLanded = true;
  float mJumpSpeed = 7.75f;
  float mSneakForce = 100.0f;
  float mRunForce = 200.0f;
};
