#pragma once
#include "Engine/Logic/LogicStateNode.h"

// Waits in place. (Its behaviour comes with the guard states.)
class LingeringNode : public NodeOf<LingeringNode, NODE_TYPE::LINGERINGNODE> {
 public:
  using NodeOf::NodeOf;

  static const property::table& StaticPropertyTable();

  // Seconds spent in the node.
  float timer = 0.0f;
  float idleTime = 0.0f;
};
