#pragma once
#include "Engine/Logic/LogicState.h"
#include "Engine/Math/Vector.h"

// The state of a light switch on the wall.
// (Its behaviour comes with the gameplay states.)
class SwitchState : public LogicState {
 public:
  explicit SwitchState(c_Logic* owner = nullptr) : LogicState(owner) {}

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}

  // No operation uses them.
  float pitch = 0.0f;
  Vector3f position{};
};
