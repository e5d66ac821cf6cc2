#pragma once
#include <string>
#include <vector>

#include "Engine/Logic/LogicState.h"

// The guard has spotted the player: it points, calls out and starts running;
// done (mChangeState) when the pointing clip has played.
class PointingState : public StateOf<PointingState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;
  void OnExit() override;

  std::vector<std::string> mVoices{"B_T1.wav", "B_T2.wav", "B_T3.wav", "B_T4.wav", "B_T5.wav"};
};
