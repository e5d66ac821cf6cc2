#pragma once
#include "Engine/Logic/LogicState.h"

// The state of the level's music source.
// (Its behaviour comes with the gameplay states.)
class BGMState : public StateOf<BGMState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  // The defeat sounds have been played.
  bool mSwitched = false;
};
