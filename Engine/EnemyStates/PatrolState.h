#pragma once
#include "Engine/Logic/LogicState.h"

// A guard walking a straight route there and back. (Its behaviour comes with
// the guard states.)
class PatrolState : public LogicState {
 public:
  // The leg timer starts at the owner's patrol time (6 seconds by default).
  explicit PatrolState(c_Logic* owner = nullptr);

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}

  // Walking time left on the current leg.
  float patrolTimer = 6.0f;
};
