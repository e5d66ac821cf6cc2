#pragma once
#include <array>
#include <string>

#include "Engine/Logic/LogicState.h"

// The death of the player or of an enemy, played once on entry.
class EndState : public StateOf<EndState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

  // The entity casts no shadow any more. The player plays its death clip (9,
  // once); a guard ("Enemy", "PatrolEnemy") or a worker ("Worker") plays
  // clip 18 when the box nearest behind it within 5.0 belongs to an entity
  // named "Fence" or "Wall", clip 9 otherwise, and says one of its five
  // voices (chosen by RandomInt(0, 4)) at volume 0.25; the boss ("Boss")
  // clears the logic system's mBossAlive.
  void OnEnter() override;
  // The player gets its idle clip (23, looped) back.
  void OnExit() override;

  // How far behind a dying enemy the ray looks for a wall or fence.
  static constexpr float kBackRayLength = 5.0f;

  std::array<std::string, 5> mGuardVoices{"B_T15.wav", "B_T16.wav", "B_T17.wav", "B_T18.wav", "B_T19.wav"};
  std::array<std::string, 5> mWorkerVoices{"B_W1.wav", "B_W2.wav", "B_W3.wav", "B_W4.wav", "B_W5.wav"};
};
