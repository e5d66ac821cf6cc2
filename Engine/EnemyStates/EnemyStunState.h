#pragma once
#include <string>
#include <vector>

#include "Engine/Logic/LogicState.h"

// The enemy is being drained by the player.
class EnemyStunState : public StateOf<EnemyStunState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

  void OnEnter() override;
  void OnExit() override;
};
