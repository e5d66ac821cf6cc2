#include "Engine/BasicStates/BGMState.h"

const property::table& BGMState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<BGMState>("BGMState",
      property::Member<&BGMState::mSwitched>("mSwitched").Help("BGMState"));
  return table;
}
