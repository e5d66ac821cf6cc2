#pragma once
#include "Engine/Logic/LogicStateNode.h"

// The player stands: the idle clip, no footsteps, at rest on the ground.
class IdleNode : public NodeOf<IdleNode, NODE_TYPE::IDLENODE> {
 public:
  using NodeOf::NodeOf;

  // The LogicStateNode table.
  static const property::table& StaticPropertyTable();

  // For an entity tagged "Player": the idle clip, looped; then, when it has
  // a c_Audio, both footstep loops stop, it counts as on the ground and its
  // velocity becomes zero.
  void OnEnter() override;
  // Keeps the shadow form under the player.
  void Update(float dt) override;
};
