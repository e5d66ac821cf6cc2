#pragma once
#include "Engine/BossActionNodes/BossNode.h"

// The boss idles: every 3 seconds it asks for a light turn, and from 3
// seconds on it watches for the player; each sighting asks for the next
// attack in turn: a lock-on, a charge-up, a rolling bomb.
class BossIdleNode : public BossNodeOf<BossIdleNode, NODE_TYPE::BOSSIDLE> {
 public:
  using NodeOf::NodeOf;

  void OnEnter() override;
  void Update(float dt) override;

  float mLightTurnTimer = 0.0f;
  float mLockOnTimer = 0.0f;
  // Sightings answered so far; the next attack is the one of this count
  // modulo 3.
  int mSightings = 0;
};
