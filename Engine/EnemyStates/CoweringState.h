#pragma once
#include "Engine/Logic/LogicState.h"

// A frightened worker cowers and calls the nearest guard.
// (Its behaviour comes with the gameplay states.)
class CoweringState : public StateOf<CoweringState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  // How far the call for a guard reaches.
  float screamRadius = 20.0f;
};
