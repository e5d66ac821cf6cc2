/*
 * Maps the record's ints to names: both ends share the node name table, while the checker uses the
 * one for node checkers.
 */
#include "Engine/Logic/TransitionNodePrefab.h"

#include "Engine/Logic/LogicEnums.h"

const property::table& TransitionNodePrefab::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<TransitionNodePrefab>("TransitionNodePrefab",
      property::Enum<&TransitionNodePrefab::mStart, kNodeTypeNames>("Start"),
      property::Enum<&TransitionNodePrefab::mEnd, kNodeTypeNames>("End"),
      property::Enum<&TransitionNodePrefab::mChecker, kNodeCheckerNames>("Checker"));
  return table;
}
