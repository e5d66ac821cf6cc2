#pragma once
#include "Engine/Logic/LogicStateNode.h"

class BossPhase1State;

// The boss launches every missile along its aim; the node lasts one
// frame.
class BossMissileShootNode : public NodeOf<BossMissileShootNode, NODE_TYPE::BOSSMISSILESHOOT> {
 public:
  using NodeOf::NodeOf;
  static const property::table& StaticPropertyTable() { return LogicStateNode::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;

  // The boss's first phase, found on entering (null when the boss's
  // current state is another).
  BossPhase1State* mPhase = nullptr;
};
