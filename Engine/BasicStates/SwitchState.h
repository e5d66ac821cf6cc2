#pragma once
#include "Engine/Logic/LogicState.h"
#include "Engine/Math/Vector.h"

// The state of a light switch on the wall.
// (Its behaviour comes with the gameplay states.)
class SwitchState : public StateOf<SwitchState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  // No operation uses them.
  float pitch = 0.0f;
  Vector3f position{};
};
