#pragma once
#include "Engine/Logic/LogicState.h"

// The boss's shield: it registers with the boss's first phase, and while it
// is up (mActive) a player in its trigger dies. The stun and a pillar's end
// drop it.
class BossShieldState : public StateOf<BossShieldState> {
 public:
  using StateOf::StateOf;
  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;
};
