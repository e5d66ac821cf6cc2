#pragma once
#include "Engine/Logic/LogicState.h"

// A pillar that powers the boss's shield: it registers with the boss's
// first phase; while it stands (mActive) the player in its trigger is
// prompted and switches it off with E. Once no pillar stands the boss is
// stunned. Leaving the state (a pillar destroyed) counts it off, hides it
// and drops the shield.
class BossPillarState : public StateOf<BossPillarState> {
 public:
  using StateOf::StateOf;
  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;
  void OnExit() override;
};
