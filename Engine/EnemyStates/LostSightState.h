#pragma once
#include <string>
#include <vector>

#include "Engine/Logic/LogicState.h"

// The guard has lost the player: it stands for mDuration seconds (the
// owner's mStateTimer, read by TIMER_OUT).
class LostSightState : public StateOf<LostSightState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;
  void OnExit() override;

  float mDuration = 5.0f;
};
