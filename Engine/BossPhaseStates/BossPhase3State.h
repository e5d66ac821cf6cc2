#pragma once
#include "Engine/Logic/LogicState.h"

// The last phase of the boss's fight; it does nothing.
class BossPhase3State : public StateOf<BossPhase3State> {
 public:
  using StateOf::StateOf;
  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }
};
