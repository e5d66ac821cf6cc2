#pragma once
#include "Engine/BossActionNodes/BossNode.h"

// The boss is stunned for good: its shield down, its shadow cast again
// (it can be drained) and gravity on.
class BossStunNode : public BossNodeOf<BossStunNode, NODE_TYPE::BOSSSTUN> {
 public:
  using NodeOf::NodeOf;

  void OnEnter() override;
  void Update(float dt) override;
};
