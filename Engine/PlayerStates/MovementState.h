#pragma once
#include "Engine/Logic/LogicState.h"

// The player's ordinary locomotion: its nodes (idle, moving, jumping) stand,
// sneak, run and jump, and while it lasts the player slowly gets shadow
// energy back.
class MovementState : public StateOf<MovementState> {
 public:
  using StateOf::StateOf;

  // The LogicState table.
  static const property::table& StaticPropertyTable();

  // Logs "Movement enabled", restarts the regeneration timer and loops the
  // idle clip.
  void OnEnter() override;
  // The node step, the current node's Update, then the regeneration.
  void Update(float dt) override;

  // Regeneration of an entity tagged "Player": once the timer has reached
  // one second, 5 energy is added while the energy is below 25 and the
  // timer restarts; then the timer advances by the engine's fixed step (not
  // the frame time, so the gift comes every 60 or 61 frames at any frame
  // rate).
  void RegenerateEnergy();

  // Seconds towards the next gift of energy.
  float mEnergyTimer = 0.0f;
};
