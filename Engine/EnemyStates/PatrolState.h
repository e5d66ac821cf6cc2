#pragma once
#include "Engine/Logic/LogicState.h"

// A guard walking a straight route there and back. (Its behaviour comes with
// the guard states.)
class PatrolState : public StateOf<PatrolState> {
 public:
  // The leg timer starts at the owner's patrol time (6 seconds by default).
  explicit PatrolState(c_Logic* owner = nullptr);

  static const property::table& StaticPropertyTable();

  // Walking time left on the current leg.
  float patrolTimer = 6.0f;
};
