#pragma once
#include "Engine/Logic/LogicState.h"

// A rolling bomb of the boss: it registers with the boss's first phase;
// while armed (mActive) a pillar ("BossPillar") in its trigger is destroyed
// (its health to 0) and a player in it dies, and the bomb is spent.
class BossBombState : public StateOf<BossBombState> {
 public:
  using StateOf::StateOf;
  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;
};
