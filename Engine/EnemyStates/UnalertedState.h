#pragma once
#include "Engine/Logic/LogicState.h"

// A guard standing at its post. (Its behaviour comes with the guard states.)
class UnalertedState : public StateOf<UnalertedState> {
 public:
  // Besides the StartNode every state starts with: a second StartNode (made
  // current), a PathfindingNode, a LingeringNode and a PatrolNode, in that
  // order.
  explicit UnalertedState(c_Logic* owner = nullptr);

  static const property::table& StaticPropertyTable();

  // The player has bumped into the guard.
  bool mCollided = false;
};
