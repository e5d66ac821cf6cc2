#pragma once
#include "Engine/Logic/LogicState.h"

// The player drains a guard whose shadow it stands in.
// (Its behaviour comes with the gameplay states.)
class AbsorbingState : public StateOf<AbsorbingState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  // Set on enter; cleared once the during-drain sound has started.
  bool mAbsorbing = false;
};
