#pragma once
#include "Engine/Logic/LogicState.h"

// A key that the player picks up by touch.
// (Its behaviour comes with the gameplay states.)
class KeyState : public StateOf<KeyState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  // The key has been picked up.
  bool mCollected = false;
};
