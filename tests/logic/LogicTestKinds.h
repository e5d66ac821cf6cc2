#pragma once
// Stand-ins for the state and node classes in the logic tests: one
// recording class answers for every STATE_TYPE and one for every NODE_TYPE,
// entered ahead of the kind table's own rows while a TestKinds lives.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Engine/Logic/LogicKinds.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/LogicStateNode.h"
#include "Engine/Logic/c_Logic.h"

namespace logic_test {

// "enter 4", "update 4", "exit 4", "node enter 5" ... in call order.
inline std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

class RecordingState : public StateOf<RecordingState> {
 public:
  using StateOf::StateOf;
  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }
  void OnEnter() override { Events().push_back("enter " + std::to_string(mStateType)); }
  void Update(float dt) override {
    (void)dt;
    Events().push_back("update " + std::to_string(mStateType));
    if (onUpdate) onUpdate(*this);
  }
  void OnExit() override { Events().push_back("exit " + std::to_string(mStateType)); }
  std::function<void(RecordingState&)> onUpdate;
};

class RecordingNode : public NodeOf<RecordingNode, NODE_TYPE::NONODE> {
 public:
  using NodeOf::NodeOf;
  static const property::table& StaticPropertyTable() { return LogicStateNode::StaticPropertyTable(); }
  void OnEnter() override { Events().push_back("node enter " + std::to_string(mNodeType)); }
  void OnExit() override { Events().push_back("node exit " + std::to_string(mNodeType)); }
};

template <int32_t V>
LogicState* MakeState(c_Logic* owner) {
  return new RecordingState(owner);
}
template <int32_t V>
LogicStateNode* MakeNode(c_Logic* owner) {
  auto* node = new RecordingNode(owner);
  node->mNodeType = V;
  return node;
}

template <int32_t... V>
constexpr StateKind kStates[] = {{static_cast<STATE_TYPE>(V), &MakeState<V>}...};
template <int32_t... V>
constexpr NodeKind kNodes[] = {{static_cast<NODE_TYPE>(V), &MakeNode<V>}...};

// Every state type but NONE and GENERIC, every node type but NONODE.
inline constexpr auto& kAllStates = kStates<1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                            22, 23, 24, 25, 26, 27, 28, 29, 30, 31>;
inline constexpr auto& kAllNodes = kNodes<1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15>;

class TestKinds {
 public:
  TestKinds() {
    SetKindsForTesting(kAllStates, kAllNodes);
    Events().clear();
  }
  ~TestKinds() { SetKindsForTesting({}, {}); }
  TestKinds(const TestKinds&) = delete;
  TestKinds& operator=(const TestKinds&) = delete;
};

}  // namespace logic_test
