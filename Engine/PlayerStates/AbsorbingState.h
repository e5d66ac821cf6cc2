#pragma once
#include "Engine/Logic/LogicState.h"

// The player drains a guard whose shadow it stands in (the owner's
// mAbsorbTarget). For three seconds the player stands still, the camera
// zooms in, the drain bar runs down and both sprites are stepped by hand;
// then the victim is dead and its shadow energy is the player's. Each part
// the player or the victim lacks skips its step (logged once per scene); a
// victim without logic is drained for nothing.
class AbsorbingState : public StateOf<AbsorbingState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  // The bar and the prompt come in, the start sound plays, the victim is
  // stunned, the footstep loops stop, the player's sprite starts the
  // circular effect and the pads vibrate.
  void OnEnter() override;
  // Holds the player's body still; while the drain runs, the bar and the
  // zoom follow the remaining time and the sprites step; once it has run,
  // the completion (the victim's death, its energy to the player) repeats
  // on every update until the template leaves the state.
  void Update(float dt) override;
  // Hides the bar, restores the zoom and stops the vibration, with or
  // without a victim; with one, releases it (alive and unstunned for a
  // drain broken off) and plays the done or repel effect.
  void OnExit() override;

  // Seconds the drain lasts.
  static constexpr float kDrainDuration = 3.0f;
  // The camera's field of view outside a drain, in degrees.
  static constexpr float kNormalZoom = 45.0f;

  // Seconds the drain has run.
  float mDrainTime = 0.0f;
  // Set on enter; cleared once the during-drain sound has started.
  bool mAbsorbing = false;
};
