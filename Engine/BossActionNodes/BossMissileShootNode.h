#pragma once
#include "Engine/BossActionNodes/BossNode.h"

// The boss launches every missile along its aim; the node lasts one
// frame.
class BossMissileShootNode : public BossNodeOf<BossMissileShootNode, NODE_TYPE::BOSSMISSILESHOOT> {
 public:
  using NodeOf::NodeOf;

  void OnEnter() override;
  void Update(float dt) override;
};
