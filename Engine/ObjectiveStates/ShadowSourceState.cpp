#include "Engine/ObjectiveStates/ShadowSourceState.h"

const property::table& ShadowSourceState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<ShadowSourceState>("ShadowSourceState",
      property::Member<&ShadowSourceState::mEnergyRecharge>("mEnergyRecharge").Help("ShadowSourceState"));
  return table;
}
