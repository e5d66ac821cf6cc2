#pragma once
#include "Engine/Core/ObjectRef.h"
#include "Engine/Logic/LogicStateNode.h"

class BossPhase1State;

// The boss charges its electric field for 5 seconds, shadows off, the
// charge-up field (the entity named "ElectricChargeUpField") shown.
class BossChargeUpNode : public NodeOf<BossChargeUpNode, NODE_TYPE::BOSSCHARGEUP> {
 public:
  using NodeOf::NodeOf;
  static const property::table& StaticPropertyTable() { return LogicStateNode::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;
  void OnExit() override;

  // The boss's first phase, found on entering (null when the boss's
  // current state is another).
  BossPhase1State* mPhase = nullptr;
  float mTimer = 0.0f;
  float mDuration = 5.0f;
  EntityRef mField;
};
