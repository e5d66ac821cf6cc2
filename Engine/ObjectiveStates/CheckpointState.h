#pragma once
#include "Engine/Logic/LogicState.h"

// A checkpoint.
// (Its behaviour comes with the gameplay states.)
class CheckpointState : public LogicState {
 public:
  explicit CheckpointState(c_Logic* owner = nullptr) : LogicState(owner) {}

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}

  // The checkpoint has been reached.
  bool mActivated = false;
};
