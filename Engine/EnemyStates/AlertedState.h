#pragma once
#include <string>
#include <vector>

#include "Engine/Logic/LogicState.h"

// The chase: the guard runs at the player, facing it. Without a player it
// holds still.
class AlertedState : public StateOf<AlertedState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;
  void OnExit() override;
};
