#pragma once
#include "Engine/Logic/LogicState.h"

// A key that the player picks up by touch.
// (Its behaviour comes with the gameplay states.)
class KeyState : public LogicState {
 public:
  explicit KeyState(c_Logic* owner = nullptr) : LogicState(owner) {}

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}

  // The key has been picked up.
  bool mCollected = false;
};
