#pragma once
#include "Engine/Logic/LogicState.h"

// The player drains a guard whose shadow it stands in.
// (Its behaviour comes with the gameplay states.)
class AbsorbingState : public LogicState {
 public:
  explicit AbsorbingState(c_Logic* owner = nullptr) : LogicState(owner) {}

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}

  // Set on enter; cleared once the during-drain sound has started.
  bool mAbsorbing = false;
};
