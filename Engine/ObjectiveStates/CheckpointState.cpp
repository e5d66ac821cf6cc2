/*
 * Polls the owner's box trigger until something tagged Player has entered it, then makes the owner
 * the current checkpoint and stops polling.
 */
#include "Engine/ObjectiveStates/CheckpointState.h"

#include "Engine/Core/Entity.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/c_AABBCollider.h"

const property::table& CheckpointState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<CheckpointState>("CheckpointState",
      property::Member<&CheckpointState::mActivated>("mActivated").Help("CheckpointState"));
  return table;
}

void CheckpointState::Update(float dt) {
  (void)dt;
  if (mActivated) return;
  Entity* self = objective::EntityOf(*this);
  if (!self) return;
  auto* trigger = self->GetComponent<c_AABBCollider>();
  if (!mMissing.Check(trigger, *this, "Checkpoint", "c_AABBCollider", "it cannot be reached")) return;
  if (!trigger->GetEnteredTriggerByTag("Player")) return;
  if (g_s_Logic) g_s_Logic->mCurrentCheckpoint = self;
  // From here on Update returns early, so walking back through this trigger cannot replace a
  // checkpoint reached later.
  mActivated = true;
}
