#pragma once
#include "Engine/BossActionNodes/BossNode.h"

// The boss rolls its first bomb from where it stands toward the player.
class BossRollBombNode : public BossNodeOf<BossRollBombNode, NODE_TYPE::BOSSROLLINGBOMB> {
 public:
  using NodeOf::NodeOf;

  void OnEnter() override;
  void Update(float dt) override;
};
