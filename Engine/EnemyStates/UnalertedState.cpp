#include "Engine/EnemyStates/UnalertedState.h"

#include "Engine/EnemyStates/LingeringNode.h"
#include "Engine/EnemyStates/PathfindingNode.h"
#include "Engine/EnemyStates/PatrolNode.h"
#include "Engine/Logic/StartNode.h"

UnalertedState::UnalertedState(c_Logic* owner) : StateOf(owner) {
  mNodes.push_back(new StartNode(owner));
  mCurrentNode = mNodes.back();
  mNodes.push_back(new PathfindingNode(owner));
  mNodes.push_back(new LingeringNode(owner));
  mNodes.push_back(new PatrolNode(owner));
}

const property::table& UnalertedState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<UnalertedState>("UnalertedState",
      property::Member<&UnalertedState::mCollided>("mCollided").Help("UnalertedState"));
  return table;
}
