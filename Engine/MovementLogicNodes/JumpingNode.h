#pragma once
#include "Engine/Logic/LogicStateNode.h"

// A jump from standing: a strong push up under raised gravity, then air
// control until the player lands.
class JumpingNode : public NodeOf<JumpingNode, NODE_TYPE::JUMPINGNODE> {
 public:
  using NodeOf::NodeOf;

  // The LogicStateNode table.
  static const property::table& StaticPropertyTable();

  // Up at mJumpSpeed with gravity 27 (kept after the jump), the jump clip
  // once, off the ground, the jump sound; both footstep loops stop.
  void OnEnter() override;
  // Air control: faces its way at once (no blend) and is pushed by 100 per
  // frame; back on the ground when it stands still over ground.
  void Update(float dt) override;
  // The landing sound, in 2D on its own channel.
  void OnExit() override;

  float mJumpSpeed = 10.0f;
};
