/*
 * Publishes timer and idleTime as properties and adds each update's dt to timer, which is neither
 * reset nor compared with idleTime here.
 */
#include "Engine/EnemyStates/LingeringNode.h"

const property::table& LingeringNode::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<LingeringNode>("LingeringNode",
      property::Member<&LingeringNode::timer>("timer").Help("LingeringNode"),
      property::Member<&LingeringNode::idleTime>("idleTime").Help("LingeringNode"));
  return table;
}

void LingeringNode::Update(float dt) { timer += dt; }
