// Building machines from templates: the choice of template, the starting
// values, the four build steps and the faults of the data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Audio/s_Audio.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/NodeTransition.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/Transition.h"
#include "tests/logic/LogicTestKinds.h"
#include "tests/logic/TemplateText.h"
#include "tests/support/GameplayHarness.h"

namespace {

using logic_test::Events;
using logic_test::TemplateSpec;
using logic_test::TemplateText;
using Strings = std::vector<std::string>;

constexpr int32_t kPlayer = static_cast<int32_t>(LOGIC_TYPES::PLAYER);

class Build : public test::GameplayHarness {
 protected:
  // Set in the constructor, ahead of SetUp, so that a test works only with the templates it writes
  // itself.
  Build() { mShippedTemplates = false; }

  // Writing a file does not change the templates in memory; a test has to call Load after its last
  // Write.
  void Write(const std::string& name, const TemplateSpec& spec) {
    WriteFile(std::string(kTemplateFolder) + name, TemplateText(spec));
  }
  void Load() { logic().LoadStateMachineTemplates(); }
  // Lines of the engine log that contain `text`.
  int LogLines(const std::string& text) const {
    int n = 0;
    // Each match counts, so the text passed in should be a phrase that occurs once per message.
    for (size_t at = Log().find(text); at != std::string::npos; at = Log().find(text, at + 1)) ++n;
    return n;
  }
  std::vector<int32_t> Types(const StateMachine& m) {
    std::vector<int32_t> out;
    for (const LogicState* s : m.mStateList) out.push_back(s->mStateType);
    return out;
  }

  // Puts the recording classes in place before SetUp and empties the event list; its destructor
  // takes them out again, so the next test starts from the ordinary kinds.
  logic_test::TestKinds kinds;
};

// The value is used directly as an index into the name table, so it must be a valid state type;
// the callers here pass 4 to 21.
std::string StateName(int32_t v) { return std::string(kStateTypeNames[v].m_Name); }

TEST_F(Build, TemplatesAreTakenInNameOrderAndChosenByTheTypeTable) {
  // Eighteen templates, written out of order; template i lists START and the
  // state type i + 4 as its mark.
  for (int i : {7, 0, 17, 3, 12, 1, 9, 16, 4, 11, 2, 14, 6, 10, 5, 15, 8, 13}) {
    char name[8];
    // Two digits with a leading zero make name order equal number order: 02_T sorts before 10_T.
    std::snprintf(name, sizeof name, "%02d_T", i);
    Write(name, {{"START", StateName(i + 4)}, {}, {}, {}});
  }
  Load();
  ASSERT_EQ(logic().TemplateCount(), 18u);
  // Indexed by logic type. Type 3 takes template 8, for example, so its machine must list states 1
  // and 12.
  const int expected[] = {0, 1, 3, 8, 0, 0, 9, 2, 5, 6, 7, 4, 10, 11, 12, 13, 14, 15, 16, 17};
  for (int32_t type = -1; type <= 21; ++type) {
    // Types outside the table, here -1, 20 and 21, fall back to template 0.
    const int index = type >= 0 && type < 20 ? expected[type] : 0;
    c_Logic* c = AddLogic("T" + std::to_string(type), type);
    c->BuildStateMachine();
    ASSERT_NE(c->mStateMachine, nullptr);
    EXPECT_EQ(c->stateMachineID, index) << type;
    EXPECT_EQ(c->mStateMachine->mStateTypes, (std::vector<int32_t>{1, index + 4})) << type;
    EXPECT_EQ(c->mStateMachine->mOwner, c);
  }
  EXPECT_EQ(Log().find("State-machine template"), std::string::npos) << Log();
}

TEST_F(Build, StartingValuesOverwriteTheFileValues) {
  Write("00", {{"START"}, {}, {}, {}});
  Load();
  struct Case {
    LOGIC_TYPES type;
    float energy, angle, distance;
  };
  // Each row gives the values expected after the build. PLAYER changes only the energy, and DOOR
  // has no starting values, so it keeps all three from the file.
  for (const Case& k : {Case{LOGIC_TYPES::PLAYER, 50, 7, 8}, Case{LOGIC_TYPES::ENEMY, 30, 50, 30},
                        Case{LOGIC_TYPES::PATROL, 30, 50, 30}, Case{LOGIC_TYPES::WORKER, 30, 45, 30},
                        Case{LOGIC_TYPES::DOOR, 80, 7, 8}}) {
    c_Logic* c = AddLogic("V", static_cast<int32_t>(k.type));
    // These stand for values read from a file. None of them equals a starting value in the table
    // above, so an overwrite is always visible.
    c->mShadowEnergy = 80;
    c->mViewAngle = 7;
    c->mViewDistance = 8;
    c->BuildStateMachine();
    EXPECT_EQ(c->mShadowEnergy, k.energy) << static_cast<int>(k.type);
    EXPECT_EQ(c->mViewAngle, k.angle) << static_cast<int>(k.type);
    EXPECT_EQ(c->mViewDistance, k.distance) << static_cast<int>(k.type);
  }
}

TEST_F(Build, TheLastStartIsCurrentAndAnyStateFiresOnce) {
  // NONE as the start of a transition means that it leaves any state.
  Write("00", {{"START", "MOVEMENT", "START"}, {}, {{"NONE", "MOVEMENT", "SWITCH"}}, {}});
  Load();
  c_Logic* c = AddLogic("Twice", 0);
  StartScene();
  StateMachine& m = *c->mStateMachine;
  ASSERT_EQ(Types(m), (std::vector<int32_t>{1, 4, 1}));
  // Both START states have type 1, so only the pointer tells which of them is current.
  EXPECT_EQ(m.mCurrentState, m.mStateList[2]);
  ASSERT_EQ(m.mTransitions.size(), 1u);
  EXPECT_EQ(m.mTransitions[0]->mFromState, nullptr);
  EXPECT_EQ(m.mTransitions[0]->mFrom, 0);
  EXPECT_EQ(m.mTransitions[0]->mTo, 4);
  EXPECT_TRUE(Events().empty());  // the START state is not entered
  Frame();
  Frame();
  Frame();
  // The first frame leaves START, enters MOVEMENT and updates it in the same step. The transition
  // from any state also matches MOVEMENT itself, but must not enter it again, so later frames only
  // update.
  EXPECT_EQ(Events(), (Strings{"exit 1", "enter 4", "update 4", "update 4", "update 4"}));
}

TEST_F(Build, NodesGoIntoEveryStateOfTheirTypeAndTheNodeStepLeavesTheStartNode) {
  // MOVEMENT is listed twice to show that a node row goes into each state of its type. The NONODE
  // and BOGUS rows must add no node.
  Write("00", {{"START", "MOVEMENT", "MOVEMENT"},
               {{"MOVEMENT", "IDLENODE"}, {"MOVEMENT", "MOVINGNODE"}, {"MOVEMENT", "NONODE"}, {"START", "BOGUS"}},
               {},
               {{"STARTNODE", "IDLENODE", "SWITCHER"}, {"IDLENODE", "MOVINGNODE", "NOINPUT"}}});
  Load();
  c_Logic* c = AddLogic("Nodes", 0);
  c->BuildStateMachine();
  StateMachine& m = *c->mStateMachine;
  ASSERT_EQ(m.mStateList.size(), 3u);
  EXPECT_EQ(m.mStateList[0]->mNodes.size(), 1u);  // START: its own StartNode only
  EXPECT_TRUE(m.mStateList[0]->mNodeTransitions.empty());
  for (size_t i : {1u, 2u}) {
    LogicState& s = *m.mStateList[i];
    // The state's own start node comes first, followed by the two from the template in file order.
    ASSERT_EQ(s.mNodes.size(), 3u);
    EXPECT_EQ(s.mNodes[1]->mNodeType, 5);
    EXPECT_EQ(s.mNodes[2]->mNodeType, 6);
    EXPECT_EQ(s.mNodes[1]->mOwner, c);
    ASSERT_EQ(s.mNodeTransitions.size(), 2u);
    EXPECT_EQ(s.mNodeTransitions[0]->mState, &s);
    // One step goes from the start node to IDLENODE and must end there, not run on to MOVINGNODE.
    s.UpdateNodeTransitions();
    EXPECT_EQ(s.mCurrentNode, s.mNodes[1]);
  }
  // The two states have separate node objects, so the current node of one cannot be disturbed
  // through the other.
  EXPECT_NE(m.mStateList[1]->mNodes[1], m.mStateList[2]->mNodes[1]);
}

TEST_F(Build, ATemplateStartNodeBecomesCurrent) {
  Write("00", {{"START"}, {{"START", "STARTNODE"}}, {}, {}});
  Load();
  c_Logic* c = AddLogic("Start node", 0);
  c->BuildStateMachine();
  LogicState& s = *c->mStateMachine->mStateList[0];
  // The state's own start node stays at position 0 and the template's copy is added behind it; as
  // with START states, the last one becomes current.
  ASSERT_EQ(s.mNodes.size(), 2u);
  EXPECT_EQ(s.mCurrentNode, s.mNodes[1]);
}

TEST_F(Build, WithoutTemplatesTheMachineStaysNull) {
  c_Logic* c = AddLogic("None", kPlayer);
  StartScene();
  EXPECT_EQ(c->mStateMachine, nullptr);
  // A logic component without a machine must get through a frame.
  Frame();
}

TEST_F(Build, ATemplateWithoutStartIsLoggedOnceAndNeverRuns) {
  // The transition from any state could lead into MOVEMENT, but without a current state the
  // machine must not evaluate it, so no event is recorded.
  Write("00_Nothing", {{"MOVEMENT"}, {}, {{"NONE", "MOVEMENT", "SWITCH"}}, {}});
  Load();
  c_Logic* a = AddLogic("A", 0);
  c_Logic* b = AddLogic("B", 0);
  StartScene();
  ASSERT_NE(a->mStateMachine, nullptr);
  EXPECT_EQ(a->mStateMachine->mCurrentState, nullptr);
  Frame();
  // Two components and two scene starts give the same fault several chances to be logged; one
  // message is expected in all.
  StartScene();
  Frame();
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(LogLines("has no START state"), 1) << Log();
  EXPECT_EQ(LogLines("00_Nothing of logic type NONE"), 1) << Log();
  (void)b;
}

TEST_F(Build, ATransitionWithoutTargetIsNotBuilt) {
  // ABSORBING is not among the states. Its row is dropped while the one after it is still built,
  // and so becomes transition 0.
  Write("00_Gap", {{"START", "MOVEMENT"}, {}, {{"START", "ABSORBING", "SWITCH"}, {"START", "MOVEMENT", "SWITCH"}}, {}});
  Load();
  c_Logic* c = AddLogic("Gap", 0);
  StartScene();
  ASSERT_EQ(c->mStateMachine->mTransitions.size(), 1u);
  EXPECT_EQ(c->mStateMachine->mTransitions[0]->mTo, 4);
  Frame();
  EXPECT_EQ(c->mStateMachine->mCurrentState->mStateType, 4);
  StartScene();
  EXPECT_EQ(LogLines("leads to ABSORBING"), 1) << Log();
}

TEST_F(Build, AnIndexPastTheTemplatesTakesTemplateZero) {
  Write("00", {{"START"}, {}, {}, {}});
  Write("01", {{"START", "MOVEMENT"}, {}, {}, {}});
  Load();
  // Built machines follow the templates in the list; none of them is copied.
  c_Logic* player = AddLogic("Player", kPlayer);
  c_Logic* boss = AddLogic("Boss", static_cast<int32_t>(LOGIC_TYPES::BOSS));
  c_Logic* boss2 = AddLogic("Boss2", static_cast<int32_t>(LOGIC_TYPES::BOSS));
  c_Logic* door = AddLogic("Door", static_cast<int32_t>(LOGIC_TYPES::DOOR));
  StartScene();
  StartScene();
  EXPECT_EQ(player->mStateMachine->mStateTypes, (std::vector<int32_t>{1, 4}));
  for (c_Logic* c : {boss, boss2, door}) {
    EXPECT_EQ(c->stateMachineID, 0);
    EXPECT_EQ(c->mStateMachine->mStateTypes, (std::vector<int32_t>{1}));
  }
  // One message for BOSS and one for DOOR: the second boss and the second scene start add none.
  // The message gives the wanted index and the number of templates, 13 of 2.
  EXPECT_EQ(LogLines("wants state-machine template"), 2) << Log();
  EXPECT_EQ(LogLines("Logic type BOSS wants state-machine template 13 of 2"), 1) << Log();
}

TEST_F(Build, AMachineNullsItsOwnEntryWithoutShiftingOthers) {
  Write("00", {{"START"}, {}, {}, {}});
  Load();
  std::vector<c_Logic*> cs;
  for (int i = 0; i < 4; ++i) cs.push_back(AddLogic("M" + std::to_string(i), 0));
  StartScene();
  std::vector<StateMachine*>& list = logic().mStateMachines;
  // Four machines give five entries because position 0 is already taken, so cs[i] has its machine
  // at position i + 1.
  ASSERT_EQ(list.size(), 5u);
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->mListIndex, static_cast<int32_t>(i));
  EXPECT_EQ(cs[0]->mStateMachine->id, 0);  // one less than its position
  StateMachine* kept = cs[2]->mStateMachine;
  // Removing cs[1] must leave a null at position 2. Closing the gap would move the later machines
  // away from the position stored in their mListIndex.
  factory().RemoveComponent(factory().FindEntity(cs[1]->entityID), cs[1]);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[2], nullptr);
  EXPECT_EQ(list[3], kept);
  // A rebuild leaves the old machine's entry null and appends.
  cs[2]->BuildStateMachine();
  EXPECT_EQ(list[3], nullptr);
  EXPECT_EQ(list.size(), 6u);
  EXPECT_EQ(list[5], cs[2]->mStateMachine);
}

// The boss's first phase and idle node stand for types without a class.
constexpr StateKind kNoPhaseClass[] = {{STATE_TYPE::BOSSPHASE1, nullptr}};
// A row with a null maker stands for a type without a class.
constexpr NodeKind kNoIdleClass[] = {{NODE_TYPE::BOSSIDLE, nullptr}};

TEST_F(Build, ClassesNotYetThereAreSkippedAndLoggedOncePerType) {
  // Replaces the recording kinds of the fixture, so START and SWITCH are built from their real
  // classes here and no events are recorded.
  SetKindsForTesting(kNoPhaseClass, kNoIdleClass);
  Write("00", {{"START", "BOSSPHASE1", "SWITCH"}, {{"SWITCH", "BOSSIDLE"}}, {{"NONE", "BOSSPHASE1", "HEALTH"}, {"START", "SWITCH", "SWITCH"}}, {}});
  Load();
  c_Logic* a = AddLogic("A", 0);
  AddLogic("B", 0);
  StartScene();
  StartScene();
  // Only StartState and SwitchState have classes among these.
  ASSERT_EQ(a->mStateMachine->mStateList.size(), 2u);
  EXPECT_EQ(a->mStateMachine->mStateList[0]->mStateType, 1);
  EXPECT_EQ(a->mStateMachine->mStateList[1]->mStateType, 9);
  EXPECT_EQ(a->mStateMachine->mCurrentState, a->mStateMachine->mStateList[0]);
  EXPECT_EQ(LogLines("State type BOSSPHASE1 has no class yet"), 1) << Log();
  EXPECT_EQ(LogLines("Node type BOSSIDLE has no class yet"), 1) << Log();
  // BOSSPHASE1 is listed by the template and only lacks a class, so the transition to it is left
  // out without being reported as a fault of the data.
  EXPECT_EQ(LogLines("which it does not list"), 0) << Log();
}

TEST_F(Build, ATransitionFromAStateNotBuiltIsNotBuilt) {
  // BOSSPHASE1 has no class: its transition must not leave every state instead.
  // END is not listed at all: a fault of the template, logged once.
  SetKindsForTesting(kNoPhaseClass, kNoIdleClass);
  Write("00", {{"START", "SWITCH", "BOSSPHASE1"},
               {},
               {{"START", "SWITCH", "SWITCH"}, {"BOSSPHASE1", "START", "SWITCH"}, {"END", "START", "SWITCH"}},
               {}});
  Load();
  c_Logic* c = AddLogic("A", 0);
  AddLogic("B", 0);
  StartScene();
  ASSERT_EQ(c->mStateMachine->mTransitions.size(), 1u);
  // The first frame can take START to SWITCH. If the transition from BOSSPHASE1 were built with no
  // source it would count as leaving any state, and one of the next frames could bring the machine
  // back to START.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(c->mStateMachine->mCurrentState->mStateType, 9) << "stays in SWITCH";
  // Transitions are numbered from 0 in the message, so 2 is the third row.
  EXPECT_EQ(LogLines("transition 2 leaves END, which it does not list: not built"), 1) << Log();
  EXPECT_EQ(LogLines("leaves KILL"), 0) << Log();
}

TEST_F(Build, EveryMovementStateLoadsTheLandingSoundAgain) {
  // Under the address sanitizer a sound not released when replaced is a leak.
  Write("01", {{"START", "MOVEMENT", "MOVEMENT"}, {}, {}, {}});
  // PLAYER takes template 1, so this file only fills position 0 and keeps the template with the
  // two MOVEMENT states at the index the player wants.
  Write("00", {{"START"}, {}, {}, {}});
  Load();
  c_Logic* player = AddLogic("Player", kPlayer);
  // Twenty builds with two MOVEMENT states each ask for the landing sound forty times, all for the
  // same entry.
  for (int i = 0; i < 20; ++i) player->BuildStateMachine();
  ASSERT_NE(g_s_Audio, nullptr);
  SoundEntry* entry = g_s_Audio->FindOneShot("PlayerJumpLanding.wav");
  ASSERT_NE(entry, nullptr);
  // The entry has to exist even when there is no audio system; a loaded sound can be expected only
  // when there is one.
  if (g_s_Audio->mSystem) {
    EXPECT_NE(entry->sound, nullptr);
  }
  EXPECT_EQ(Log(), "");
}

}  // namespace
