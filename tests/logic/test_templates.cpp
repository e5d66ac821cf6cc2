// The shipped state-machine templates: a lint over the folder, one row per
// file, and whole-frame runs of the player's and the guards' machines.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Logic/Checkers.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/StateMachine.h"
#include "Platform/FileSystem.h"
#include "Platform/VirtualKeys.h"
#include "tests/logic/LogicTestKinds.h"
#include "tests/support/GameplayHarness.h"

namespace {

using Strings = std::vector<std::string>;

// The position in this list is the template index used throughout the tests, so kFiles[13] and
// mStateMachines[13] both mean the boss.
const Strings kFiles = {"00_Default.txt",  "01_Player.txt",       "02_Patrol.txt",       "03_Guard.txt",
                        "04_Worker.txt",   "05_Door.txt",         "06_DoorSwitch.txt",   "07_Key.txt",
                        "08_LightSwitch.txt", "09_BGMSource.txt", "10_Snorlax.txt",      "11_Checkpoint.txt",
                        "12_ShadowSource.txt", "13_Boss.txt",     "14_BossShield.txt",   "15_BossMissile.txt",
                        "16_BossRollingBomb.txt", "17_BossPillars.txt"};

// The array is taken by reference so that its length is deduced and the whole table is searched.
template <size_t N>
bool Named(const property::enum_row (&rows)[N], const std::string& name) {
  return std::any_of(std::begin(rows), std::end(rows), [&](const property::enum_row& r) { return r.m_Name == name; });
}
// Uses the value as a row position, so the rows must stand in the order of their values. A value
// outside the table gives "?", which lets a failure message print a bad id without reading past
// the array.
template <size_t N>
std::string NameOf(const property::enum_row (&rows)[N], int32_t v) {
  return v >= 0 && static_cast<size_t>(v) < N ? std::string(rows[v].m_Name) : "?";
}
std::string St(int32_t v) { return NameOf(kStateTypeNames, v); }
std::string Tc(int32_t v) { return NameOf(kTransitionCheckerNames, v); }
std::string Nt(int32_t v) { return NameOf(kNodeTypeNames, v); }

// Reads from the source tree named by the build definition.
std::string SourceFolder() { return std::string(VELITH_SOURCE_DIR) + "/Assets/Serialization/StateMachine/"; }

// Every STRING row of a file names a member of the enumeration of its field,
// and every count row matches the elements given.
void ExpectNamesInTheirTables(const std::string& file) {
  // Works on the text because the loaded templates hold numbers, where a misspelt name can no
  // longer be recognised.
  std::ifstream in(SourceFolder() + file);
  std::stringstream text;
  text << in.rdbuf();
  // A set per list, because an element spreads over several rows: the start, end and checker of
  // transition 2 share index "2" and must count once.
  std::map<std::string, std::set<std::string>> indices;
  std::map<std::string, int> counts;
  const std::string prefix = "\"StateMachine/List of ";
  std::string line;
  while (std::getline(text, line)) {
    // "StateMachine/List of <list>[<index>]/<field>" ;<TYPE> <value>
    const size_t at = line.find(prefix);
    if (at == std::string::npos) continue;
    // The prefix itself begins with a quote, so the search starts one past it to find the closing
    // one.
    const size_t close = line.find('"', at + 1);
    const size_t open = line.find('[', at);
    const size_t shut = line.find(']', at);
    // The substrings below are cut by these positions, so a malformed row must stop here. The
    // assertion leaves this function alone, and the calling test goes on with its other checks.
    ASSERT_TRUE(close != std::string::npos && open < shut && shut < close) << file << ": " << line;
    // For a row "StateMachine/List of transitions[2]/Checker" ;STRING "HEALTH" this gives the list
    // "transitions", the index "2", the field "Checker" and, further down, the name HEALTH.
    const std::string list = line.substr(at + prefix.size(), open - at - prefix.size());
    const std::string index = line.substr(open + 1, shut - open - 1);
    // Skips the bracket and the slash. A row whose key ends at the bracket has no field and gives
    // an empty string.
    const std::string field = shut + 2 < close ? line.substr(shut + 2, close - shut - 2) : "";
    const std::string value = line.substr(line.find(';', close) + 1);
    // Empty brackets mark the count row of a list, which holds an INT where element rows hold a
    // STRING.
    if (index.empty()) {
      ASSERT_EQ(value.rfind("INT ", 0), 0u) << file << ": " << line;
      counts[list] = std::stoi(value.substr(4));
      continue;
    }
    ASSERT_EQ(value.rfind("STRING \"", 0), 0u) << file << ": " << line;
    // Drops the eight characters of STRING, space and opening quote, and the closing quote at the
    // end: 15 characters for HEALTH leave 6.
    const std::string name = value.substr(8, value.size() - 9);
    indices[list].insert(index);
    bool ok = false;
    // The order of these tests matters. "Belongs To" names a state although it sits in a node
    // list, and "Checker" occurs in both transition lists, so the list of state transitions has to
    // be settled before the field name alone picks the node checkers.
    if (list == "states" || field == "Belongs To" || (list == "transitions" && field != "Checker")) {
      ok = Named(kStateTypeNames, name);
    } else if (list == "transitions") {
      ok = Named(kTransitionCheckerNames, name);
    } else if (field == "Checker") {
      ok = Named(kNodeCheckerNames, name);
    } else {
      ok = Named(kNodeTypeNames, name);
    }
    EXPECT_TRUE(ok) << file << ": " << line;
  }
  // A list with count 0 has no entry in indices, and the lookup then creates an empty set, so 0 is
  // compared with 0.
  for (const auto& [list, n] : counts) EXPECT_EQ(indices[list].size(), static_cast<size_t>(n)) << file << " " << list;
}

// Keeps the test kinds alive for the span of one test: created after the harness is up and
// released before it goes down. That is why they are held by pointer and not as a plain member.
class Templates : public test::GameplayHarness {
 protected:
  void SetUp() override {
    GameplayHarness::SetUp();
    kinds = std::make_unique<logic_test::TestKinds>();
  }
  void TearDown() override {
    kinds.reset();
    GameplayHarness::TearDown();
  }
  std::unique_ptr<logic_test::TestKinds> kinds;
};

TEST_F(Templates, ExactlyTheEighteenFilesInIndexOrder) {
  EXPECT_EQ(ListDirectory(SourceFolder()), kFiles);
  // Guards the loop below, which asks for a name at each of the eighteen positions.
  ASSERT_EQ(logic().TemplateCount(), 18u);
  for (size_t i = 0; i < kFiles.size(); ++i) EXPECT_EQ(logic().TemplateName(static_cast<int>(i)), kFiles[i]);
}

// The states whose own signal ends them, per template.
std::set<int32_t> SignalledStates(size_t index) {
  // Kept per template because the same state can end differently: a worker's PATROL has a CHANGER
  // exit, while the patrol's own PATROL leaves through a stun or a detection.
  std::set<int32_t> out = {5, 8, 13, 15};  // ABSORBING, LIGHTSWITCHING, COWER, POINTING
  if (index == 4) out.insert({12, 18});    // a worker's PATROL and ENEMYIDLE
  return out;
}

// Holds each loaded template to the rules the machines rely on, then builds a component from it.
// Most rules follow from the scan taking the first true transition, so the order in the file
// decides what wins.
TEST_F(Templates, LintEveryFile) {
  const std::set<int32_t> unused = {3, 4, 6, 9, 21};  // PRESS_E, IF_ENEMY, PLAYER_IN_SIGHT, INPUT, PLAYERDYING
  const std::set<int32_t> senses = {6, 7, 10, 12, 17, 18, 20};
  constexpr int32_t kNone = 0, kStart = 1, kEnd = 2, kMovement = 4, kStun = 19;
  for (size_t index = 0; index < kFiles.size(); ++index) {
    // Puts the file name in front of each failure inside the loop, as the same checks run for
    // eighteen files.
    SCOPED_TRACE(kFiles[index]);
    ExpectNamesInTheirTables(kFiles[index]);
    const StateMachine& t = *logic().mStateMachines[index];
    const std::vector<int32_t>& states = t.mStateTypes;
    auto listed = [&](int32_t v) { return std::count(states.begin(), states.end(), v) > 0; };
    EXPECT_EQ(std::count(states.begin(), states.end(), kStart), 1);
    // Transitions refer to states by type, so a type listed twice would leave their target
    // ambiguous.
    EXPECT_EQ(std::set<int32_t>(states.begin(), states.end()).size(), states.size()) << "a state listed twice";
    const auto& tr = t.mTransitionPrefabs;
    for (size_t i = 0; i < tr.size(); ++i) {
      SCOPED_TRACE("transition " + std::to_string(i) + " " + St(tr[i].mStart) + " -> " + St(tr[i].mEnd));
      EXPECT_TRUE(listed(tr[i].mEnd));
      EXPECT_TRUE(tr[i].mStart == kNone || listed(tr[i].mStart));
      EXPECT_NE(tr[i].mStart, tr[i].mEnd);
      EXPECT_EQ(unused.count(tr[i].mChecker), 0u) << Tc(tr[i].mChecker);
      // Death has to be asked first. Further down the list, an earlier transition that is true
      // would win the frame and put it off.
      if (tr[i].mStart == kNone) {
        EXPECT_EQ(i, 0u) << "any-state transition other than the first";
        EXPECT_EQ(tr[i].mEnd, kEnd);
        EXPECT_EQ(tr[i].mChecker, 0);  // HEALTH
      }
    }
    if (listed(kEnd)) {
      // Needed before tr[0] is read. This is the reverse of the rule above: a template that lists
      // END must also have the way into it.
      ASSERT_FALSE(tr.empty());
      EXPECT_EQ(tr[0], (TransitionPrefab{kNone, kEnd, 0}));
    }
    // Nodes only in MOVEMENT; node transitions between nodes it holds.
    std::set<int32_t> nodes = {1};
    // Node 1 counts as present from the start, so node transitions may use it although no prefab
    // lists it.
    for (const StateNodePrefab& p : t.mStateNodePrefabs) {
      EXPECT_EQ(p.mBelongsTo, kMovement);
      nodes.insert(p.mType);
    }
    for (const TransitionNodePrefab& p : t.mTransitionNodePrefabs) {
      EXPECT_TRUE(nodes.count(p.mStart) && nodes.count(p.mEnd)) << Nt(p.mStart) << " -> " << Nt(p.mEnd);
      EXPECT_FALSE(t.mStateNodePrefabs.empty());
    }
    // Every state reachable from START.
    std::set<int32_t> reached = {kStart};
    // Repeats until a pass adds nothing, since the file may list a later step first. With 4 to 6
    // written before 1 to 4, the first pass reaches 4 and the second reaches 6. It ends because
    // each further pass needs a new state.
    for (bool grew = true; grew;) {
      grew = false;
      for (const TransitionPrefab& p : tr) {
        if ((p.mStart == kNone || reached.count(p.mStart)) && reached.insert(p.mEnd).second) grew = true;
      }
    }
    for (int32_t v : states) EXPECT_TRUE(reached.count(v)) << St(v) << " unreachable";
    // A state that ends by its own signal has a CHANGER exit.
    for (int32_t v : states) {
      // Such a state finishes by raising mChangeState. With no transition reading that flag it
      // would have no exit for its own signal.
      if (!SignalledStates(index).count(v)) continue;
      EXPECT_TRUE(std::any_of(tr.begin(), tr.end(), [&](const TransitionPrefab& p) {
        return p.mStart == v && p.mChecker == 1;
      })) << St(v) << " lacks a CHANGER exit";
    }
    // A stun comes before every sense of its state.
    for (size_t i = 0; i < tr.size(); ++i) {
      // Compares each exit to the stun with the ones before it from the same start. A sense placed
      // earlier could be true in the same frame and win over the stun.
      if (tr[i].mEnd != kStun) continue;
      for (size_t j = 0; j < i; ++j) {
        EXPECT_FALSE(tr[j].mStart == tr[i].mStart && senses.count(tr[j].mChecker)) << St(tr[i].mStart);
      }
    }
    // Each file builds without a log line.
    engine.ClearLog();
    c_Logic* c = AddLogic("Lint" + std::to_string(index), 0);
    // Searches backwards for a component type that leads to this template. If several do, the last
    // one is used. The type must be set before the build, which picks the template by it.
    for (int32_t type = 0; type < 20; ++type) {
      if (s_Logic::TemplateIndexOf(type) == static_cast<int>(index)) c->type = type;
    }
    c->BuildStateMachine();
    EXPECT_EQ(c->stateMachineID, static_cast<int>(index));
    EXPECT_EQ(c->mStateMachine->mStateList.size(), states.size());
    EXPECT_EQ(c->mStateMachine->mTransitions.size(), tr.size());
    EXPECT_EQ(Log(), "");
  }
}

// Order rules inside one state's exits: `first` comes before `second`.
TEST_F(Templates, OrderRules) {
  struct Rule {
    size_t index;
    int32_t from;
    Strings order;  // checker names of the state's exits, in this order
  };
  const std::vector<Rule> rules = {
      {1, 4, {"SHADOWCHECK", "LIGHT_SWITCHER", "SWIM_MODE", "STRETCH_MODE"}},
      {1, 6, {"STRETCHSHADOWCHECK", "NOT_STRETCH_MODE"}},
      {2, 10, {"STUNNED", "ENEMYKILLPLAYER", "PLAYER_OUT_SIGHT"}},
      {3, 10, {"STUNNED", "ENEMYKILLPLAYER", "PLAYER_OUT_SIGHT"}},
      {2, 12, {"STUNNED", "DETECTING_PLAYER"}},
      {3, 11, {"STUNNED", "DETECTING_PLAYER"}},
      {4, 12, {"STUNNED", "DETECTING_PLAYER", "CHANGER"}},
      {4, 18, {"STUNNED", "DETECTING_PLAYER", "CHANGER"}},
  };
  for (const Rule& r : rules) {
    Strings exits;
    for (const TransitionPrefab& p : logic().mStateMachines[r.index]->mTransitionPrefabs) {
      if (p.mStart == r.from) exits.push_back(Tc(p.mChecker));
    }
    EXPECT_EQ(exits, r.order) << kFiles[r.index] << " " << St(r.from);
  }
  // Uses at() so that a shorter list throws and does not read past the end.
  EXPECT_EQ(logic().mStateMachines[13]->mStateTypes.at(2), 25);  // BOSSPHASE1 third
}

// Scripted sense answers for the whole-frame runs.
std::set<SenseTest>& Answering() {
  static std::set<SenseTest> answering;
  return answering;
}
// Ignores the component, so two guards in one scene receive the same answers.
bool ScriptedSense(SenseTest test, c_Logic&) { return Answering().count(test) > 0; }

class TemplateFrames : public Templates {
 protected:
  void SetUp() override {
    Templates::SetUp();
    // The set is static and survives from one test to the next, so it is emptied before the hook
    // can use it.
    Answering().clear();
    mPrevious = SetSenseHook(&ScriptedSense);
  }
  void TearDown() override {
    SetSenseHook(mPrevious);
    Templates::TearDown();
  }
  // Needs a built machine with a current state, so call it after StartScene.
  static int32_t Current(const c_Logic* c) { return c->mStateMachine->mCurrentState->mStateType; }
  SenseHook mPrevious = nullptr;
};

// Walks the player through its states, one switch per frame, with the test raising the flags,
// senses and keys that each exit reads.
TEST_F(TemplateFrames, PlayerDrainsReturnsAndDies) {
  c_Logic* player = AddLogic("Player", 1);
  StartScene();
  EXPECT_EQ(player->mShadowEnergy, 50.0f);
  Frame();
  EXPECT_EQ(Current(player), 4);  // MOVEMENT
  // A drain beats a switch request in the same frame.
  Answering().insert(SenseTest::ShadowCheck);
  // Both exits are true in this frame, and SHADOWCHECK stands first. The request is dropped after
  // the scan, so it does not fire when the player is back in MOVEMENT.
  player->mLightSwitchRequest = true;
  Frame();
  EXPECT_EQ(Current(player), 5);  // ABSORBING
  // Left in place, this answer would start another drain from MOVEMENT.
  Answering().clear();
  player->mChangeState = true;
  Frame();
  EXPECT_EQ(Current(player), 4);
  player->mStretchInput = true;
  Frame();
  EXPECT_EQ(Current(player), 6);  // STRETCHING
  Frame({'R'});                   // R goes down: the stretch ends
  EXPECT_EQ(Current(player), 4);
  // The checker that ended the stretch clears the request itself. Otherwise STRETCH_MODE would
  // begin it again in the next frame.
  EXPECT_FALSE(player->mStretchInput);
  Answering().insert(SenseTest::IsShadowInShadow);
  Frame({vk::RButton});
  EXPECT_EQ(Current(player), 7);  // SWIMMING
  // With the button held and the shadow still in shadow, neither condition of RELEASE_SHIFT is
  // met.
  Frame({vk::RButton});
  EXPECT_EQ(Current(player), 7);
  Frame();  // the button goes up
  EXPECT_EQ(Current(player), 4);
  player->mHealth = 0;
  Frame();
  EXPECT_EQ(Current(player), 2);  // END, for good
  // Neither restored health nor a change request leads out of END.
  player->mHealth = 100;
  player->mChangeState = true;
  Frame();
  EXPECT_EQ(Current(player), 2);
}

TEST_F(TemplateFrames, AStunBeatsTheSensesAndTheGuardComesBack) {
  c_Logic* guard = AddLogic("Guard", 2, "Enemy");
  c_Logic* patrol = AddLogic("Patrol", 7, "PatrolEnemy");
  StartScene();
  Frame();
  EXPECT_EQ(Current(guard), 11);   // UNALERTED
  EXPECT_EQ(Current(patrol), 12);  // PATROL
  // The detection holds for guard and patrol alike, so the stun flag alone explains why they part
  // ways.
  Answering().insert(SenseTest::DetectPlayer);
  guard->mStunned = true;
  Frame();
  EXPECT_EQ(Current(guard), 19);   // ENEMYSTUN
  EXPECT_EQ(Current(patrol), 15);  // POINTING
  guard->mStunned = false;
  patrol->mChangeState = true;
  // The guard returns to UNALERTED though the detection is still true, because a frame allows one
  // switch.
  Frame();
  EXPECT_EQ(Current(guard), 11);
  EXPECT_EQ(Current(patrol), 10);  // ALERTED
  // Replaces the detection. Both exits of ALERTED are now true, and the kill is listed before the
  // loss of sight.
  Answering() = {SenseTest::EnemyKillPlayer, SenseTest::PlayerOutOfSight};
  Frame();
  EXPECT_EQ(Current(patrol), 16);  // KILL
  patrol->mStunned = true;
  Frame();
  EXPECT_EQ(Current(patrol), 16);  // a stun does not cut the kill short
  patrol->mStunned = false;
  patrol->mChangeState = true;     // the strike has played
  Frame();
  EXPECT_EQ(Current(patrol), 14);  // LOST_SIGHT: it goes back to its walk
}

}  // namespace
