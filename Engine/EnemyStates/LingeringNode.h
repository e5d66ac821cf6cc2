#pragma once
#include "Engine/Logic/LogicStateNode.h"

// Waits in place.
class LingeringNode : public NodeOf<LingeringNode, NODE_TYPE::LINGERINGNODE> {
 public:
  using NodeOf::NodeOf;

  static const property::table& StaticPropertyTable();

  // Counts the time spent.
  void Update(float dt) override;

  // Seconds spent in the node.
  float timer = 0.0f;
  float idleTime = 0.0f;
};
