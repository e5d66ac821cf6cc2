#pragma once
#include "Engine/Logic/LogicStateNode.h"

class BossPhase1State;

// The boss rolls its first bomb from where it stands toward the player.
class BossRollBombNode : public NodeOf<BossRollBombNode, NODE_TYPE::BOSSROLLINGBOMB> {
 public:
  using NodeOf::NodeOf;
  static const property::table& StaticPropertyTable() { return LogicStateNode::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;

  // The boss's first phase, found on entering (null when the boss's
  // current state is another).
  BossPhase1State* mPhase = nullptr;
};
