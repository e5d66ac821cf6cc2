#pragma once
#include "Engine/Logic/LogicState.h"

// A later phase of the boss's fight; it does nothing.
class BossPhase2State : public StateOf<BossPhase2State> {
 public:
  using StateOf::StateOf;
  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }
};
