#include "Engine/ObjectiveStates/KeyState.h"

const property::table& KeyState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<KeyState>("KeyState",
      property::Member<&KeyState::mCollected>("mCollected").Help("KeyState"));
  return table;
}
