#pragma once
#include <string>
#include <vector>

#include "Engine/Logic/LogicState.h"

// The guard strikes; when the clip has played the player dies (not under god
// mode) and the state is done.
class KillState : public StateOf<KillState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;
  void OnExit() override;
};
