#pragma once
#include "Engine/Logic/LogicState.h"
#include "Engine/ObjectiveStates/ObjectiveParts.h"

// A key that the player picks up by touch: it spins until the player enters
// its sphere trigger, then hides and takes one lock off the first door
// tagged with its doorToUnlock (its c_Logic's mDoorEntity).
class KeyState : public StateOf<KeyState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  // Puts a taken key back: shown again, its lock back on the door. A key not
  // taken is left alone.
  void Reset() override;
  // Finds the door.
  void OnEnter() override;
  void Update(float dt) override;

  // The key has been picked up.
  bool mCollected = false;

 private:
  // The door's c_Logic, logged once when the door has none.
  c_Logic* DoorLogic();

  objective::MissingParts mMissing;
};
