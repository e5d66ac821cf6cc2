#include "Engine/EnemyStates/PathfindingNode.h"

#include "Engine/Logic/LogicEnums.h"

PathfindingNode::PathfindingNode(c_Logic* owner) : LogicStateNode(owner) {
  mNodeType = static_cast<int32_t>(NODE_TYPE::PATHFINDINGNODE);
}

const property::table& PathfindingNode::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<PathfindingNode>("PathfindingNode",
      property::Member<&PathfindingNode::goal>("goal").Help("PathfindingNode"));
  return table;
}
