#include "Engine/EnemyStates/LingeringNode.h"

#include "Engine/Logic/LogicEnums.h"

LingeringNode::LingeringNode(c_Logic* owner) : LogicStateNode(owner) {
  mNodeType = static_cast<int32_t>(NODE_TYPE::LINGERINGNODE);
}

const property::table& LingeringNode::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<LingeringNode>("LingeringNode",
      property::Member<&LingeringNode::timer>("timer").Help("LingeringNode"),
      property::Member<&LingeringNode::idleTime>("idleTime").Help("LingeringNode"));
  return table;
}
