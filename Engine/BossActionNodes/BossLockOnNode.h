#pragma once
#include "Engine/Logic/LogicStateNode.h"

class BossPhase1State;

// The boss charges its missile for 3 seconds, then aims where the player
// stands at that moment.
class BossLockOnNode : public NodeOf<BossLockOnNode, NODE_TYPE::BOSSLOCKINGON> {
 public:
  using NodeOf::NodeOf;
  static const property::table& StaticPropertyTable() { return LogicStateNode::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;

  // The boss's first phase, found on entering (null when the boss's
  // current state is another).
  BossPhase1State* mPhase = nullptr;
  float mTimer = 0.0f;
};
