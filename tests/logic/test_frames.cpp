// The frame of a machine and the node step, on machines put together by
// hand from recording states and scripted checkers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "Engine/Logic/NodeTransition.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/Transition.h"
#include "Engine/Logic/TransitionPrefab.h"
#include "tests/logic/LogicTestKinds.h"
#include "tests/support/GameplayHarness.h"

namespace {

using logic_test::Events;
using logic_test::RecordingState;
using Strings = std::vector<std::string>;

// Builds machines without templates, so a test controls the states, the order of transitions and
// the answer of each checker.
class Frames : public test::GameplayHarness {
 protected:
  Frames() { mShippedTemplates = false; }

  // A machine of recording states of the given types on c; the first is
  // current.
  StateMachine& MachineOf(c_Logic* c, const std::vector<int32_t>& types) {
    // The events carry the type given here, not the position. With types 1, 4 and 5, entering
    // position 2 is logged as "enter 5".
    auto* m = new StateMachine();
    m->mOwner = c;
    for (int32_t type : types) {
      auto* s = new RecordingState(c);
      s->mStateType = type;
      m->mStateList.push_back(s);
    }
    // The list of types must not be empty, since front() needs an element.
    m->mCurrentState = m->mStateList.front();
    c->mStateMachine = m;
    return *m;
  }
  // The cast holds because MachineOf puts nothing but RecordingState objects in the list. Call it
  // after MachineOf.
  RecordingState& StateAt(c_Logic* c, size_t i) {
    return *static_cast<RecordingState*>(c->mStateMachine->mStateList[i]);
  }
  // A transition between states by position (-1: any state) with a checker.
  void Link(c_Logic* c, int from, int to, std::function<bool()> checker) {
    StateMachine& m = *c->mStateMachine;
    // A null start is how a transition says "from any state".
    LogicState* f = from < 0 ? nullptr : m.mStateList[static_cast<size_t>(from)];
    // Appending makes the order of Link calls the order of the scan.
    m.mTransitions.push_back(new Transition(f, m.mStateList[static_cast<size_t>(to)], std::move(checker), c, 0));
  }
  // A transition with a checker of the TRANSITION_CHECKER table.
  void LinkChecker(c_Logic* c, int from, int to, TRANSITION_CHECKER id) {
    // Both captures are copies, because p ends with this call while the checker stays in the
    // machine.
    TransitionPrefab p{0, 0, static_cast<int32_t>(id)};
    Link(c, from, to, [p, c] { return EvaluateTransitionChecker(p, c); });
  }
};

// Runs one update per row and compares the log, the final state and how often each checker was
// asked. The counts separate a transition that was skipped from one that was asked and refused.
TEST_F(Frames, TransitionScanTable) {
  struct Case {
    const char* name;
    // Transitions: from (-1 any), to, answer.
    std::vector<std::tuple<int, int, bool>> links;
    Strings events;
    int current;
    std::vector<int> asked;  // how often each checker ran
  };
  // In the first row the checker for 0 to 1 refuses, the one for 0 to 2 accepts, and the third is
  // not asked, giving counts 1, 1, 0. The new state is updated in the same call, hence "update 5".
  // A transition into the current state is passed over without asking its checker.
  const std::vector<Case> cases = {
      {"first true transition wins", {{0, 1, false}, {0, 2, true}, {0, 1, true}},
       {"exit 1", "enter 5", "update 5"}, 2, {1, 1, 0}},
      {"target equal to current is skipped", {{0, 0, true}, {-1, 0, true}}, {"update 1"}, 0, {0, 0}},
      {"any state leads elsewhere", {{-1, 0, true}, {-1, 1, true}}, {"exit 1", "enter 4", "update 4"}, 1, {0, 1}},
      {"another state's transition is skipped", {{1, 2, true}}, {"update 1"}, 0, {0}},
      {"empty checker is skipped", {}, {"update 1"}, 0, {}},
  };
  for (const Case& k : cases) {
    c_Logic* c = AddLogic(k.name, 0);
    MachineOf(c, {1, 4, 5});
    // Sized before the checkers are made, as they hold a reference to it and count through it.
    std::vector<int> asked(k.links.size(), 0);
    for (size_t i = 0; i < k.links.size(); ++i) {
      auto [from, to, answer] = k.links[i];
      // The init-capture copies answer because a structured binding cannot portably be captured by
      // name before C++20.
      Link(c, from, to, [&asked, i, answer = answer] {
        ++asked[i];
        return answer;
      });
    }
    // The row without links gets a transition with an empty std::function. Calling that would
    // throw, so the scan has to test for it first.
    if (k.links.empty()) Link(c, 0, 1, nullptr);
    Events().clear();
    c->Update();
    EXPECT_EQ(Events(), k.events) << k.name;
    EXPECT_EQ(c->mStateMachine->mCurrentState, c->mStateMachine->mStateList[static_cast<size_t>(k.current)])
        << k.name;
    EXPECT_EQ(asked, k.asked) << k.name;
    // The checkers refer to asked, which ends with this pass, so the machine goes first. The
    // pointer is then cleared so the component does not keep a dangling one.
    delete c->mStateMachine;
    c->mStateMachine = nullptr;
  }
}

// Both checkers are true whenever asked. Without the limit of one switch, the first update would
// run straight through to the state of type 5.
TEST_F(Frames, OneSwitchPerFrameThenTheNewStatesTransitions) {
  c_Logic* c = AddLogic("Chain", 0);
  MachineOf(c, {1, 4, 5});
  LinkChecker(c, 0, 1, TRANSITION_CHECKER::SWITCH);
  LinkChecker(c, 1, 2, TRANSITION_CHECKER::SWITCH);
  Events().clear();
  c->Update();
  EXPECT_EQ(Events(), (Strings{"exit 1", "enter 4", "update 4"}));
  Events().clear();
  c->Update();
  EXPECT_EQ(Events(), (Strings{"exit 4", "enter 5", "update 5"}));
}

// The scan comes before the state's update. A flag raised in the first update therefore misses
// that scan and is still set afterwards. The second update fires on it and clears it.
TEST_F(Frames, ChangeStateRaisedInUpdateFiresNextFrameAndIsClearedAfterTheScan) {
  c_Logic* c = AddLogic("Changer", 0);
  MachineOf(c, {1, 4});
  LinkChecker(c, 0, 1, TRANSITION_CHECKER::CHANGER);
  int updates = 0;
  StateAt(c, 0).onUpdate = [&](RecordingState& s) {
    if (++updates == 1) s.mParent->mChangeState = true;
  };
  c->Update();
  EXPECT_TRUE(c->mChangeState);
  EXPECT_EQ(c->mStateMachine->mCurrentState->mStateType, 1);
  c->Update();
  EXPECT_EQ(c->mStateMachine->mCurrentState->mStateType, 4);
  EXPECT_FALSE(c->mChangeState);
  // Raised from outside with no transition using it: gone after one scan.
  c->mChangeState = true;
  c->Update();
  EXPECT_FALSE(c->mChangeState);
}

// The checker refuses each time, so the machine stays in its first state and the same checker is
// asked again in the next frame.
TEST_F(Frames, LatchesAreSeenByExactlyOneScan) {
  c_Logic* c = AddLogic("Latches", 0);
  MachineOf(c, {1, 4});
  std::vector<bool> seen;
  Link(c, 0, 1, [&] {
    seen.push_back(c->mInteract && c->mLightSwitchRequest && c->mChased);
    return false;
  });
  g_s_Input->OnSceneStart();  // machines made by hand: no build
  c->mInteract = c->mLightSwitchRequest = c->mChased = true;
  Frame();
  Frame();
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// Frame takes the keys that are down, and a key left out is up. Leaving out W and D in the second
// frame is thus their release, which clears forward and right, while S and A stay held and keep
// back and left.
TEST_F(Frames, MovementFlagsClearOnlyWhenTheirKeyIsReleased) {
  c_Logic* c = AddLogic("Mover", 0);
  MachineOf(c, {1});
  g_s_Input->OnSceneStart();  // machines made by hand: no build
  c->mInputForward = c->mInputBack = c->mInputLeft = c->mInputRight = true;
  Frame({'W', 'S', 'A', 'D'});
  EXPECT_TRUE(c->mInputForward && c->mInputBack && c->mInputLeft && c->mInputRight);
  Frame({'S', 'A'});  // W and D go up
  EXPECT_FALSE(c->mInputForward);
  EXPECT_TRUE(c->mInputBack);
  EXPECT_TRUE(c->mInputLeft);
  EXPECT_FALSE(c->mInputRight);
  // A flag whose key was never down stays.
  c->mInputForward = true;
  // W was already up in the frame before, so there is no release here to clear the flag.
  Frame({'S', 'A'});
  EXPECT_TRUE(c->mInputForward);
}

TEST_F(Frames, FlagsSetOnAnotherComponentAreSeenByListOrder) {
  c_Logic* first = AddLogic("First", 0);
  c_Logic* second = AddLogic("Second", 0);
  MachineOf(first, {1, 4});
  MachineOf(second, {1, 4});
  LinkChecker(first, 0, 1, TRANSITION_CHECKER::LIGHT_SWITCHER);
  LinkChecker(second, 0, 1, TRANSITION_CHECKER::LIGHT_SWITCHER);
  int frame = 0;
  // Reads frame by reference, so the test decides in which frame the request is made.
  StateAt(first, 0).onUpdate = [&](RecordingState&) {
    if (frame == 1) second->mLightSwitchRequest = true;
  };
  // The second machine has moved to its other state by frame 2, so the hook goes on both of its
  // states.
  for (size_t i : {0u, 1u}) {
    StateAt(second, i).onUpdate = [&](RecordingState&) {
      if (frame == 2) first->mLightSwitchRequest = true;
    };
  }
  g_s_Input->OnSceneStart();  // machines made by hand: no build
  frame = 1;
  Frame();  // the later component sees it in this frame
  EXPECT_EQ(second->mStateMachine->mCurrentState->mStateType, 4);
  frame = 2;
  Frame();  // set after the earlier component's scan: not yet seen
  EXPECT_EQ(first->mStateMachine->mCurrentState->mStateType, 1);
  frame = 3;
  Frame();  // seen in the next frame
  EXPECT_EQ(first->mStateMachine->mCurrentState->mStateType, 4);
}

// Such a component is left before its latches are cleared, which is why mInteract is still set.
TEST_F(Frames, NoMachineOrNoCurrentStateIsNotUpdated) {
  c_Logic* bare = AddLogic("Bare", 0);
  bare->mInteract = true;
  bare->Update();
  EXPECT_TRUE(bare->mInteract);
  c_Logic* headless = AddLogic("Headless", 0);
  MachineOf(headless, {1});
  headless->mStateMachine->mCurrentState = nullptr;
  headless->mInteract = true;
  Events().clear();
  headless->Update();
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(headless->mInteract);
}

// The middle frame is not paused and not playing, so it shows that isPlaying blocks the update
// without help from isPaused.
TEST_F(Frames, LogicRunsOnlyWhilePlayingAndNotPaused) {
  c_Logic* c = AddLogic("Gate", 0);
  MachineOf(c, {1});
  g_s_Input->OnSceneStart();  // machines made by hand: no build
  engine.isPaused = true;
  Events().clear();
  Frame();
  engine.isPaused = false;
  engine.isPlaying = false;
  Frame();
  EXPECT_TRUE(Events().empty());
  engine.isPlaying = true;
  Frame();
  EXPECT_EQ(Events(), (Strings{"update 1"}));
}

// The first call goes from start to a, the second from a to b. In the third, b has no transition
// of its own, so the one from any node leads back to a.
TEST_F(Frames, NodeStepSwitchesOnceByListOrder) {
  c_Logic* c = AddLogic("Nodes", 0);
  MachineOf(c, {4});
  LogicState& s = StateAt(c, 0);
  auto* a = logic_test::MakeNode<5>(c);
  auto* b = logic_test::MakeNode<6>(c);
  s.mNodes.push_back(a);
  s.mNodes.push_back(b);
  // A null from stands for any node. The checker is called with the state, so mState has to be set
  // along with the two ends.
  auto add = [&](LogicStateNode* from, LogicStateNode* to, std::function<bool(LogicState*)> checker) {
    auto* n = new NodeTransition();
    n->mFromNode = from;
    n->mToNode = to;
    n->mChecker = std::move(checker);
    n->mState = &s;
    s.mNodeTransitions.push_back(n);
  };
  // The state brings its own first node, and a and b were pushed behind it, so front() is neither
  // of them.
  LogicStateNode* start = s.mNodes.front();
  add(start, b, nullptr);                                 // empty: skipped
  add(start, start, [](LogicState*) { return true; });    // to itself: skipped
  add(start, a, [](LogicState*) { return true; });
  add(a, b, [](LogicState*) { return true; });            // not in the same call
  add(nullptr, a, [](LogicState*) { return true; });      // any node, but a is current
  Events().clear();
  s.UpdateNodeTransitions();
  EXPECT_EQ(s.mCurrentNode, a);
  EXPECT_EQ(Events(), (Strings{"node enter 5"}));
  s.UpdateNodeTransitions();
  EXPECT_EQ(s.mCurrentNode, b);
  s.UpdateNodeTransitions();
  EXPECT_EQ(s.mCurrentNode, a);  // the any-node transition
}

}  // namespace
