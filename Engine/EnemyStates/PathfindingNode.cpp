#include "Engine/EnemyStates/PathfindingNode.h"

const property::table& PathfindingNode::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<PathfindingNode>("PathfindingNode",
      property::Member<&PathfindingNode::goal>("goal").Help("PathfindingNode"));
  return table;
}
