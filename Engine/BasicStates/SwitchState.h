#pragma once
#include "Engine/Logic/LogicState.h"
#include "Engine/Math/Vector.h"

// The state of a light switch on the wall: it shows the switch's prompt
// while the player stands in its sphere trigger, starts the prompt sound,
// and passes the player's E on to the player's machine as a light-switch
// request naming this switch.
class SwitchState : public StateOf<SwitchState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  // The switch's c_Audio plays at volume 0.35.
  void OnEnter() override;
  // The player leaving the trigger hides the prompt (clip 8), silences the
  // prompt sound and re-arms it. Inside, unless "AbsorbtionPrompt" shows:
  // the prompt (clip 7) when it is not displayed; then, for a switch with a
  // c_Audio, the prompt sound once (shared by every switch) and the player's
  // mLightSwitch names this switch. E pressed inside (with the absorbing
  // prompt showing, too): the player's mLightSwitchRequest and mLightSwitch
  // (this switch), the prompt sound silenced, the player's walking and
  // sneaking loops stopped, the prompt's clip 9 or 10.
  void Update(float dt) override;

  // The prompt sound has been started by some switch; cleared when the
  // player leaves a switch's trigger, and at every scene start.
  static inline bool sPromptSoundStarted = false;

  // The player stood in the trigger in the last update. A trigger names only
  // the last collider to leave it, and the shadow form following the player
  // leaves in the same step; the player is also seen to have left when it
  // was inside and is not any more.
  bool mPlayerWasInside = false;
  // No operation uses them.
  float pitch = 0.0f;
  Vector3f position{};
};
