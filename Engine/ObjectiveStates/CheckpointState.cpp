#include "Engine/ObjectiveStates/CheckpointState.h"

const property::table& CheckpointState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<CheckpointState>("CheckpointState",
      property::Member<&CheckpointState::mActivated>("mActivated").Help("CheckpointState"));
  return table;
}
