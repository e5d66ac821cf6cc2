#pragma once
#include <cstdint>
#include <functional>

class LogicState;
class LogicStateNode;

// An edge of a state's inner graph: from mFromNode (any node when null) to
// mToNode, taken when its checker holds for the state. Not persistent.
class NodeTransition {
 public:
  // NODE_CHECKER.
  int32_t mCheckID = 0;
  LogicStateNode* mToNode = nullptr;
  LogicStateNode* mFromNode = nullptr;
  // The node checker chosen by mCheckID; empty for an id above 11.
  std::function<bool(LogicState*)> mChecker;
  // The state that owns the transition.
  LogicState* mState = nullptr;
};
