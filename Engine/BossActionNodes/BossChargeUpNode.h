#pragma once
#include "Engine/BossActionNodes/BossNode.h"
#include "Engine/Core/ObjectRef.h"

// The boss charges its electric field for 5 seconds, shadows off, the
// charge-up field (the entity named "ElectricChargeUpField") shown.
class BossChargeUpNode : public BossNodeOf<BossChargeUpNode, NODE_TYPE::BOSSCHARGEUP> {
 public:
  using NodeOf::NodeOf;

  void OnEnter() override;
  void Update(float dt) override;
  void OnExit() override;

  float mTimer = 0.0f;
  float mDuration = 5.0f;
  EntityRef mField;
};
