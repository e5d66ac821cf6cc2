#include "Engine/PlayerStates/AbsorbingState.h"

const property::table& AbsorbingState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<AbsorbingState>("AbsorbingState",
      property::Member<&AbsorbingState::mAbsorbing>("mAbsorbing").Help("AbsorbingState"));
  return table;
}
