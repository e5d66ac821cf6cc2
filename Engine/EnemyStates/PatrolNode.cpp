#include "Engine/EnemyStates/PatrolNode.h"

#include "Engine/Logic/LogicEnums.h"

PatrolNode::PatrolNode(c_Logic* owner) : LogicStateNode(owner) {
  mNodeType = static_cast<int32_t>(NODE_TYPE::PATROLNODE);
}

const property::table& PatrolNode::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<PatrolNode>("PatrolNode",
      property::Member<&PatrolNode::point>("point").Help("PatrolNode"),
      property::Member<&PatrolNode::forward>("forward").Help("PatrolNode"),
      property::Member<&PatrolNode::path>("path").Help("PatrolNode"));
  return table;
}
