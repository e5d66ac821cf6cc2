#pragma once
#include "Engine/Logic/LogicState.h"

// The state of the level's music source.
// (Its behaviour comes with the gameplay states.)
class BGMState : public LogicState {
 public:
  explicit BGMState(c_Logic* owner = nullptr) : LogicState(owner) {}

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}

  // The defeat sounds have been played.
  bool mSwitched = false;
};
