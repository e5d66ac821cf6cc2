#pragma once
#include "Engine/Logic/LogicState.h"

// A frightened worker cowers and calls the nearest guard.
// (Its behaviour comes with the gameplay states.)
class CoweringState : public LogicState {
 public:
  explicit CoweringState(c_Logic* owner = nullptr) : LogicState(owner) {}

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}

  // How far the call for a guard reaches.
  float screamRadius = 20.0f;
};
