#pragma once
#include "Engine/Logic/LogicState.h"

// The resting state every machine starts in: it does nothing and waits for
// a transition.
class StartState : public StateOf<StartState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }
};
