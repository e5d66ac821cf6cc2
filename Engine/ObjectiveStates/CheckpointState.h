#pragma once
#include "Engine/Logic/LogicState.h"

// A checkpoint.
// (Its behaviour comes with the gameplay states.)
class CheckpointState : public StateOf<CheckpointState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  // The checkpoint has been reached.
  bool mActivated = false;
};
