#include "Engine/BasicStates/SwitchState.h"

const property::table& SwitchState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<SwitchState>("SwitchState",
      property::Member<&SwitchState::pitch>("pitch").Help("SwitchState"),
      property::Member<&SwitchState::position>("position").Help("SwitchState"));
  return table;
}
