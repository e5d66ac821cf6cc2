#pragma once
#include "Engine/Logic/LogicStateNode.h"

class BossPhase1State;

// What every node of the boss's first phase holds: the phase whose events
// it raises. A node class derives from BossNodeOf<Itself, NODE_TYPE::...>
// and answers the "LogicStateNode" table.
class BossNode : public LogicStateNode {
 public:
  using LogicStateNode::LogicStateNode;
  static const property::table& StaticPropertyTable() { return LogicStateNode::StaticPropertyTable(); }

  // The boss's first phase, found on entering (null when the boss's current
  // state is another).
  BossPhase1State* mPhase = nullptr;
};

template <typename Derived, NODE_TYPE Kind>
using BossNodeOf = NodeOf<Derived, Kind, BossNode>;
