#include "Engine/EnemyStates/CoweringState.h"

const property::table& CoweringState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<CoweringState>("CoweringState",
      property::Member<&CoweringState::screamRadius>("screamRadius").Help("CoweringState"));
  return table;
}
