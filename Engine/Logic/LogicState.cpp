/*
 * Gives a state its first node, frees its graph and steps that graph. The two lists own their
 * objects, while mCurrentNode merely points at a node. A step tests the transitions in list order,
 * so the earliest match wins.
 */
#include "Engine/Logic/LogicState.h"

#include "Engine/Logic/LogicStateNode.h"

#include "Engine/Logic/NodeTransition.h"
#include "Engine/Logic/OwnedObjectList.h"
#include "Engine/Logic/StartNode.h"

LogicState::LogicState(c_Logic* owner) : mParent(owner) {
  mNodes.push_back(new StartNode(owner));
  mCurrentNode = mNodes.back();
}

LogicState::~LogicState() {
  for (LogicStateNode* node : mNodes) delete node;
  for (NodeTransition* transition : mNodeTransitions) delete transition;
  mNodes.clear();
  mNodeTransitions.clear();
  mCurrentNode = nullptr;
}

const property::table& LogicState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<LogicState>("LogicState",
      property::OwnedObjectList<LogicState, LogicStateNode>(
          property::Member<&LogicState::mNodes>("List of state nodes(info)")));
  return table;
}

void LogicState::UpdateNodeTransitions() {
  for (NodeTransition* n : mNodeTransitions) {
    LogicStateNode* current = mCurrentNode;
    // A transition to the node already current is skipped, so its OnExit and OnEnter do not run
    // again.
    if (!n || n->mToNode == current) continue;
    if (n->mFromNode && n->mFromNode != current) continue;
    // Calling an empty std::function throws, so a transition without a checker is passed over.
    if (!n->mChecker || !n->mChecker(this)) continue;
    if (current) current->OnExit();
    mCurrentNode = n->mToNode;
    if (mCurrentNode) mCurrentNode->OnEnter();
    return;
  }
}
