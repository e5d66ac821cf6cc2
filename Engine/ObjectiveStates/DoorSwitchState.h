#pragma once
#include "Engine/Logic/LogicState.h"

// A wall switch that opens doors and shows them with a camera pan.
// (Its behaviour comes with the gameplay states.)
class DoorSwitchState : public StateOf<DoorSwitchState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  // The switch has been pressed.
  bool mActivated = false;
};
