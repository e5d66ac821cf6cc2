#pragma once
#include "Engine/Logic/LogicStateNode.h"

// The node every state's inner graph starts in. It does nothing, and answers
// the "LogicStateNode" table.
class StartNode : public NodeOf<StartNode, NODE_TYPE::STARTNODE> {
 public:
  using NodeOf::NodeOf;
};
