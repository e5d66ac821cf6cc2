#pragma once
#include "Engine/BossActionNodes/BossNode.h"

// The boss charges its missile for 3 seconds, then aims where the player
// stands at that moment.
class BossLockOnNode : public BossNodeOf<BossLockOnNode, NODE_TYPE::BOSSLOCKINGON> {
 public:
  using NodeOf::NodeOf;

  void OnEnter() override;
  void Update(float dt) override;

  float mTimer = 0.0f;
};
