#pragma once
#include "Engine/Core/ObjectRef.h"
#include "Engine/Logic/LogicStateNode.h"

class BossPhase1State;

// The boss's electric field (the entity named "ElectricField") for 2 or 3
// seconds: it spans the whole arena and kills a player whose height span
// meets its own, unless the player swims. Leaving it brings shadows back.
class BossElectricShockNode : public NodeOf<BossElectricShockNode, NODE_TYPE::BOSSELECTRICSHOCK> {
 public:
  using NodeOf::NodeOf;
  static const property::table& StaticPropertyTable() { return LogicStateNode::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;
  void OnExit() override;

  // The boss's first phase, found on entering (null when the boss's
  // current state is another).
  BossPhase1State* mPhase = nullptr;
  // The player's height.
  float mPlayerHeight = 3.8f;
  float mTimer = 0.0f;
  float mDuration = 0.0f;
  EntityRef mField;
  float mFieldHeight = 2.727f;
  float mFieldY = 0.0f;
};
