#pragma once
#include "Engine/Logic/LogicStateNode.h"

class BossPhase1State;

// The boss idles: every 3 seconds it asks for a light turn, and from 3
// seconds on it watches for the player; each sighting asks for the next
// attack in turn: a lock-on, a charge-up, a rolling bomb.
class BossIdleNode : public NodeOf<BossIdleNode, NODE_TYPE::BOSSIDLE> {
 public:
  using NodeOf::NodeOf;
  static const property::table& StaticPropertyTable() { return LogicStateNode::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;

  // The boss's first phase, found on entering (null when the boss's
  // current state is another).
  BossPhase1State* mPhase = nullptr;
  float mLightTurnTimer = 0.0f;
  float mLockOnTimer = 0.0f;
  // Sightings answered so far; the next attack is the one of this count
  // modulo 3.
  int mSightings = 0;
};
