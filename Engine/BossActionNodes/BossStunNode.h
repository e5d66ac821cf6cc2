#pragma once
#include "Engine/Logic/LogicStateNode.h"

class BossPhase1State;

// The boss is stunned for good: its shield down, its shadow cast again
// (it can be drained) and gravity on.
class BossStunNode : public NodeOf<BossStunNode, NODE_TYPE::BOSSSTUN> {
 public:
  using NodeOf::NodeOf;
  static const property::table& StaticPropertyTable() { return LogicStateNode::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;

  // The boss's first phase, found on entering (null when the boss's
  // current state is another).
  BossPhase1State* mPhase = nullptr;
};
