/*
 * Stamps a new node with the STARTNODE type that node lookups compare.
 */
#include "Engine/Logic/StartNode.h"

#include "Engine/Logic/LogicEnums.h"

StartNode::StartNode(c_Logic* owner) : LogicStateNode(owner) {
  mNodeType = static_cast<int32_t>(NODE_TYPE::STARTNODE);
}
