/*
 * Turns a state pointer into an owner and a list index, and back again at each use.
 */
#include "Engine/Logic/LogicStateRef.h"

#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_Logic.h"

LogicStateRef::LogicStateRef(const LogicState* state) {
  // Returning early leaves mOwner empty, so Get answers null.
  if (!state || !state->mParent || !state->mParent->mStateMachine) return;
  const std::vector<LogicState*>& list = state->mParent->mStateMachine->mStateList;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == state) {
      mOwner = state->mParent;
      mPosition = i;
      return;
    }
  }
}

LogicState* LogicStateRef::Get() const {
  c_Logic* owner = mOwner.Get();
  if (!owner || !owner->mStateMachine) return nullptr;
  const std::vector<LogicState*>& list = owner->mStateMachine->mStateList;
  // Only the index is checked: a rebuilt machine answers whatever state now stands there, and
  // index 3 in a list of 3 gives null.
  return mPosition < list.size() ? list[mPosition] : nullptr;
}
