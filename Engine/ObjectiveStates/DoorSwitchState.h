#pragma once
#include "Engine/Logic/LogicState.h"

// A wall switch that opens doors and shows them with a camera pan.
// (Its behaviour comes with the gameplay states.)
class DoorSwitchState : public LogicState {
 public:
  explicit DoorSwitchState(c_Logic* owner = nullptr) : LogicState(owner) {}

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}

  // The switch has been pressed.
  bool mActivated = false;
};
