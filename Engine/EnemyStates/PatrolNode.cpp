#include "Engine/EnemyStates/PatrolNode.h"

const property::table& PatrolNode::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<PatrolNode>("PatrolNode",
      property::Member<&PatrolNode::point>("point").Help("PatrolNode"),
      property::Member<&PatrolNode::forward>("forward").Help("PatrolNode"),
      property::Member<&PatrolNode::path>("path").Help("PatrolNode"));
  return table;
}
