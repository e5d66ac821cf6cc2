#pragma once
#include "Engine/Logic/LogicState.h"

// A floating source of shadow energy.
// (Its behaviour comes with the gameplay states.)
class ShadowSourceState : public StateOf<ShadowSourceState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  // Energy the source gives the player per use.
  float mEnergyRecharge = 100.0f;
};
