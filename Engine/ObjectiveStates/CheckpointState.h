#pragma once
#include "Engine/Logic/LogicState.h"
#include "Engine/ObjectiveStates/ObjectiveParts.h"

// A checkpoint: the first time the player enters its box trigger in a level
// it becomes the logic system's current checkpoint.
class CheckpointState : public StateOf<CheckpointState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  void Update(float dt) override;

  // The checkpoint has been reached.
  bool mActivated = false;

 private:
  objective::MissingParts mMissing;
};
