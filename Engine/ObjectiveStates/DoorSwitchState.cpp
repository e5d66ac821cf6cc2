#include "Engine/ObjectiveStates/DoorSwitchState.h"

const property::table& DoorSwitchState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<DoorSwitchState>("DoorSwitchState",
      property::Member<&DoorSwitchState::mActivated>("mActivated").Help("DoorSwitchState"));
  return table;
}
