/*
 * Maps the record's ints to names: both ends share the state name table, while the checker has a
 * table of its own.
 */
#include "Engine/Logic/TransitionPrefab.h"

#include "Engine/Logic/LogicEnums.h"

const property::table& TransitionPrefab::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<TransitionPrefab>("TransitionPrefab",
      property::Enum<&TransitionPrefab::mStart, kStateTypeNames>("Start"),
      property::Enum<&TransitionPrefab::mEnd, kStateTypeNames>("End"),
      property::Enum<&TransitionPrefab::mChecker, kTransitionCheckerNames>("Checker"));
  return table;
}
