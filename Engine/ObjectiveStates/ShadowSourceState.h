#pragma once
#include "Engine/Logic/LogicState.h"

// A floating source of shadow energy.
// (Its behaviour comes with the gameplay states.)
class ShadowSourceState : public LogicState {
 public:
  explicit ShadowSourceState(c_Logic* owner = nullptr) : LogicState(owner) {}

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}

  // Energy the source gives the player per use.
  float mEnergyRecharge = 100.0f;
};
