#pragma once
#include <string>
#include <vector>

#include "Engine/Logic/LogicState.h"

// Standing idle. A worker is done (mChangeState) after mWaitTimer seconds.
class EnemyIdleState : public StateOf<EnemyIdleState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;
  void OnExit() override;

  float mWaitTimer = 3.0f;
};
