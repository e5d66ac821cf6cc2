// The five logic enumerations, through the entries that read and write them
// by name: every name to its value and back, shared names read against the
// entry's own enumeration, exact case.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "tests/serialization_tables/TableRows.h"
#include "tests/serialization_tables/TestClasses.h"

namespace tables_test {
namespace {

// The names in value order, as template, level and archetype files hold them.
const std::vector<std::string> kLogicTypes = {
    "NONE",       "PLAYER", "ENEMY",   "LIGHT",      "SHADOW",       "ENDTRIGGER", "BGMSOURCE",
    "PATROL",     "DOOR",   "DOORSWITCH", "KEY",     "WORKER",       "SNORLAX",    "CHECKPOINT",
    "SHADOWSOURCE", "BOSS", "BOSSSHIELD", "BOSSMISSILE", "BOSSROLLINGBOMB", "BOSSPILLARS"};
// A name's position in the list is its stored number, so "START" is 1, "SWITCH" is 9 and
// "BOSSPILLARS" is 31. The tests below take expected values from that position, so a name put in
// the middle shifts each number after it. "DOOR", "KEY" and "BOSSSHIELD" stand in the logic list
// too, at other positions.
const std::vector<std::string> kStateTypes = {
    "NONE",       "START",      "END",       "GENERIC",      "MOVEMENT",     "ABSORBING",  "STRETCHING",
    "SWIMMING",   "LIGHTSWITCHING", "SWITCH", "ALERTED",     "UNALERTED",    "PATROL",     "COWER",
    "LOST_SIGHT", "POINTING",   "KILL",      "BGM",          "ENEMYIDLE",    "ENEMYSTUN",  "DOOR",
    "DOORSWITCH", "KEY",        "CHECKPOINT", "SHADOWSOURCE", "BOSSPHASE1",  "BOSSPHASE2", "BOSSPHASE3",
    "BOSSSHIELD", "BOSSMISSILE", "BOSSBOMB", "BOSSPILLARS"};
// Sixteen names, 0 to 15. "BOSSROLLINGBOMB" is 9 here and 18 in the logic list, which the
// shared-name test uses.
const std::vector<std::string> kNodeTypes = {
    "NONODE",   "STARTNODE",       "PATROLNODE",    "LINGERINGNODE", "PATHFINDINGNODE",  "IDLENODE",
    "MOVINGNODE", "JUMPINGNODE",   "BOSSIDLE",      "BOSSROLLINGBOMB", "BOSSLIGHTTURN",  "BOSSLOCKINGON",
    "BOSSMISSILESHOOT", "BOSSCHARGEUP", "BOSSELECTRICSHOCK", "BOSSSTUN"};
// Value 0 is a real checker here, "HEALTH", where the three lists above start with a name for
// nothing. A field left at 0 therefore reads as "HEALTH".
const std::vector<std::string> kTransitionCheckers = {
    "HEALTH",           "CHANGER",         "SWITCH",        "PRESS_E",        "IF_ENEMY",
    "IF_SWITCH",        "PLAYER_IN_SIGHT", "PLAYER_OUT_SIGHT", "STRETCH_MODE", "INPUT",
    "SHADOWCHECK",      "LIGHT_SWITCHER",  "SWIM_MODE",     "RELEASE_SHIFT",  "STUNNED",
    "STUN_OVER",        "NOT_STRETCH_MODE", "STRETCHSHADOWCHECK", "DETECTING_PLAYER", "TIMER_OUT",
    "ENEMYKILLPLAYER",  "PLAYERDYING"};
// Twelve names, again with a real checker at 0. "INPUT" is 1 here but 9 among the transition
// checkers, and "SWITCHER" is a longer word than "SWITCH", so a lookup by prefix would confuse the
// two.
const std::vector<std::string> kNodeCheckers = {"SWITCHER", "INPUT",    "NOINPUT",  "JUMPINPUT",
                                                "LANDED",   "MOVEUP",   "FTOGGLE",  "MOVEDOWN",
                                                "MOVELEFT", "MOVERIGHT", "STUN",    "NOTSTUNNED"};

// One entry that reads and writes an int of an object by name.
struct NamedField {
  // Goes into the failure trace, since the same checks run for each field.
  const char* label;
  // Borrowed from one of the lists above, not owned. Its size gives both the range of values to
  // try and the first number without a name.
  const std::vector<std::string>* names;
  // Sets the entry's text by path; answers the path's result.
  std::function<bool(const std::string&)> set;
  // The int behind the entry.
  std::function<int32_t&()> field;
  // The entry's text as the save walk reads it.
  std::function<std::string()> read;
};

// Walks the whole object and picks one entry out of the result, so the text comes through the same
// path as a save. A path the walk did not produce makes at() throw, and an entry that is not text
// makes std::get throw; either one fails the test.
std::string Read(const property::table& table, const void* object, const std::string& path) {
  const Walked walked = Walk(table, object, false);
  return std::get<std::string>(walked.values.at(path));
}

// Runs nine fields of four objects through the same checks. Writing and reading are tested apart:
// the first half sets by name and looks at the int, the second sets the int and looks at the name,
// so an error made the same way in both directions can't cancel out.
TEST(LogicEnums, EveryNameStoresItsValueAndEveryValueReadsItsName) {
  c_Logic logic;
  StateNodePrefab node;
  TransitionPrefab transition;
  TransitionNodePrefab nodeTransition;
  // Builds the setter for one row. The returned function keeps a reference to the table and plain
  // pointers to the object and the path, so all three must outlive the rows that hold it.
  auto on = [](const property::table& table, void* object, const char* path) {
    return [&table, object, path](const std::string& text) {
      return table.SetByQualifiedPath(object, path, PropertyValue(text));
    };
  };
  // Kept as references, because the setters and readers below must work on the class's own table
  // and not on a copy.
  const auto& nodeTable = StateNodePrefab::StaticPropertyTable();
  const auto& transitionTable = TransitionPrefab::StaticPropertyTable();
  const auto& nodeTransitionTable = TransitionNodePrefab::StaticPropertyTable();
  // The lambdas capture the objects above by reference, so the rows must not outlive this test
  // body. The written-out int32_t& return type matters: without it the lambda would return a copy,
  // and the loop could not write to the field.
  const std::vector<NamedField> fields = {
      {"c_Logic Types", &kLogicTypes, on(c_Logic::StaticPropertyTable(), &logic, "c_Logic/Types"),
       [&]() -> int32_t& { return logic.type; },
       [&] { return Read(c_Logic::StaticPropertyTable(), &logic, "c_Logic/Types"); }},
      {"StateNodePrefab Belongs To", &kStateTypes, on(nodeTable, &node, "StateNodePrefab/Belongs To"),
       [&]() -> int32_t& { return node.mBelongsTo; },
       [&] { return Read(nodeTable, &node, "StateNodePrefab/Belongs To"); }},
      {"StateNodePrefab Type", &kNodeTypes, on(nodeTable, &node, "StateNodePrefab/Type"),
       [&]() -> int32_t& { return node.mType; }, [&] { return Read(nodeTable, &node, "StateNodePrefab/Type"); }},
      {"TransitionPrefab Start", &kStateTypes, on(transitionTable, &transition, "TransitionPrefab/Start"),
       [&]() -> int32_t& { return transition.mStart; },
       [&] { return Read(transitionTable, &transition, "TransitionPrefab/Start"); }},
      {"TransitionPrefab End", &kStateTypes, on(transitionTable, &transition, "TransitionPrefab/End"),
       [&]() -> int32_t& { return transition.mEnd; },
       [&] { return Read(transitionTable, &transition, "TransitionPrefab/End"); }},
      {"TransitionPrefab Checker", &kTransitionCheckers, on(transitionTable, &transition, "TransitionPrefab/Checker"),
       [&]() -> int32_t& { return transition.mChecker; },
       [&] { return Read(transitionTable, &transition, "TransitionPrefab/Checker"); }},
      {"TransitionNodePrefab Start", &kNodeTypes,
       on(nodeTransitionTable, &nodeTransition, "TransitionNodePrefab/Start"),
       [&]() -> int32_t& { return nodeTransition.mStart; },
       [&] { return Read(nodeTransitionTable, &nodeTransition, "TransitionNodePrefab/Start"); }},
      {"TransitionNodePrefab End", &kNodeTypes, on(nodeTransitionTable, &nodeTransition, "TransitionNodePrefab/End"),
       [&]() -> int32_t& { return nodeTransition.mEnd; },
       [&] { return Read(nodeTransitionTable, &nodeTransition, "TransitionNodePrefab/End"); }},
      {"TransitionNodePrefab Checker", &kNodeCheckers,
       on(nodeTransitionTable, &nodeTransition, "TransitionNodePrefab/Checker"),
       [&]() -> int32_t& { return nodeTransition.mChecker; },
       [&] { return Read(nodeTransitionTable, &nodeTransition, "TransitionNodePrefab/Checker"); }},
  };
  // The rows share objects, but each check writes its own field first, so what an earlier row left
  // behind does not matter.
  for (const NamedField& f : fields) {
    SCOPED_TRACE(f.label);
    const std::vector<std::string>& names = *f.names;
    for (size_t value = 0; value < names.size(); ++value) {
      // -7 is no position in any list, so a set that does nothing is noticed, even for the first
      // name, whose value 0 might already be in the field.
      f.field() = -7;
      EXPECT_TRUE(f.set(names[value]));
      EXPECT_EQ(f.field(), static_cast<int32_t>(value)) << names[value];
      // Written directly so that the reading half does not depend on the set above having worked.
      f.field() = static_cast<int32_t>(value);
      EXPECT_EQ(f.read(), names[value]);
    }
    // A number without a name reads as empty text; an unknown name, or a name
    // in another case, leaves the field and still answers true.
    f.field() = static_cast<int32_t>(names.size());
    // The size is one past the last named value: 20 for logic types, 32 for state types, 16 for
    // node types, 22 for transition checkers and 12 for node checkers.
    EXPECT_EQ(f.read(), "");
    f.field() = -1;
    // A negative number must not be used as a position in the names either.
    EXPECT_EQ(f.read(), "");
    // Starts from 1 because the near misses below are built from names[0], whose value is 0. A
    // wrong match would change the field to 0, as would a reset on failure.
    f.field() = 1;
    // The last text is the first name with a blank behind it, "NONE " for logic types; it would
    // match if the lookup trimmed its input.
    for (const std::string& other : {std::string("nonsense"), std::string(""), names[0] + " "}) {
      EXPECT_TRUE(f.set(other));
      EXPECT_EQ(f.field(), 1) << '"' << other << '"';
    }
    // For example "none" from "NONE". A lookup that ignored case would store 0 over the 1.
    std::string lower = names[0];
    // std::tolower is defined for unsigned char values and EOF, so a plain char that may be
    // negative is cast first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(f.set(lower));
    EXPECT_EQ(f.field(), 1) << lower;
  }
}

// Writing and reading treat the index differently. Each write goes to [0] and adds an element at
// the end, while the walk gives each element its own index.
TEST(LogicEnums, TheStateListReadsAndAppendsStateTypeNames) {
  StateMachine machine;
  const auto& table = StateMachine::StaticPropertyTable();
  for (size_t value = 0; value < kStateTypes.size(); ++value) {
    // The index stays 0 on purpose: 32 writes to the same path must give 32 elements, not one that
    // is overwritten.
    EXPECT_TRUE(table.SetByQualifiedPath(&machine, "StateMachine/List of states[0]", PropertyValue(kStateTypes[value])));
  }
  // Stops the test on a wrong size, because the loop below indexes the list up to the expected
  // count.
  ASSERT_EQ(machine.mStateTypes.size(), kStateTypes.size());
  // One walk after all the writes covers the whole list, with paths from [0] to [31].
  const Walked walked = Walk(table, &machine, false);
  for (size_t value = 0; value < kStateTypes.size(); ++value) {
    EXPECT_EQ(machine.mStateTypes[value], static_cast<int32_t>(value));
    EXPECT_EQ(std::get<std::string>(walked.values.at("StateMachine/List of states[" + std::to_string(value) + "]")),
              kStateTypes[value]);
  }
  // Names of the other enumerations append nothing.
  for (const char* other : {"STARTNODE", "HEALTH", "SWITCHER", "PLAYER", "Start", "start"}) {
    // The set answers true although nothing matches, so the return value can't show a refusal; the
    // unchanged size below does. "Start" and "start" are near misses of the state name "START".
    EXPECT_TRUE(table.SetByQualifiedPath(&machine, "StateMachine/List of states[0]", PropertyValue(std::string(other))));
  }
  // Still 32: six refused names left no placeholder elements behind.
  EXPECT_EQ(machine.mStateTypes.size(), kStateTypes.size());
}

// Goes through nested paths of a whole machine, so the enumeration must be chosen by the entry
// that the path ends in. Later steps build on values stored by earlier ones, so their order
// matters.
TEST(LogicEnums, SharedNamesAreReadAgainstTheEntrysOwnEnumeration) {
  StateMachine machine;
  const auto& table = StateMachine::StaticPropertyTable();
  // The answer is ignored by the callers below, since a name that matches nothing also gives true;
  // the fields are checked instead.
  auto set = [&](const std::string& path, const std::string& text) {
    return table.SetByQualifiedPath(&machine, path, PropertyValue(text));
  };
  // One element in each list gives the [0] in the paths an object to write to and the checks an
  // element to index.
  machine.mStateNodePrefabs.resize(1);
  machine.mTransitionPrefabs.resize(1);
  machine.mTransitionNodePrefabs.resize(1);

  // "SWITCH": state type 9, transition checker 2.
  set("StateMachine/List of transitions[0]/Start", "SWITCH");
  set("StateMachine/List of transitions[0]/Checker", "SWITCH");
  // The same text gives 9 in one field and 2 in the other field of the same object.
  EXPECT_EQ(machine.mTransitionPrefabs[0].mStart, 9);
  EXPECT_EQ(machine.mTransitionPrefabs[0].mChecker, 2);
  // "INPUT": transition checker 9, node checker 1.
  set("StateMachine/List of transitions[0]/Checker", "INPUT");
  set("StateMachine/List of transition nodes[0]/Checker", "INPUT");
  // Replaces the 2 stored before, so the 9 comes from this write.
  EXPECT_EQ(machine.mTransitionPrefabs[0].mChecker, 9);
  EXPECT_EQ(machine.mTransitionNodePrefabs[0].mChecker, 1);
  // "SWITCHER" is a node checker only: a transition checker keeps its value.
  set("StateMachine/List of transition nodes[0]/Checker", "SWITCHER");
  set("StateMachine/List of transitions[0]/Checker", "SWITCHER");
  // Goes from 1 to 0, which shows that the name matched here.
  EXPECT_EQ(machine.mTransitionNodePrefabs[0].mChecker, 0);
  // Still the 9 from "INPUT"; a match on "SWITCH" alone would have put 2 back.
  EXPECT_EQ(machine.mTransitionPrefabs[0].mChecker, 9);
  // "PATROL": state type 12, logic type 7.
  set("StateMachine/List of state nodes[0]/Belongs To", "PATROL");
  // The 7 of the logic list would show that the wrong enumeration was read.
  EXPECT_EQ(machine.mStateNodePrefabs[0].mBelongsTo, 12);
  c_Logic logic;
  EXPECT_TRUE(c_Logic::StaticPropertyTable().SetByQualifiedPath(&logic, "c_Logic/Types", PropertyValue(std::string("PATROL"))));
  EXPECT_EQ(logic.type, 7);
  // "BOSSROLLINGBOMB": node type 9, logic type 18; "BOSSBOMB" is a state type only.
  set("StateMachine/List of state nodes[0]/Type", "BOSSROLLINGBOMB");
  EXPECT_EQ(machine.mStateNodePrefabs[0].mType, 9);
  set("StateMachine/List of state nodes[0]/Type", "BOSSBOMB");
  // Unchanged from the line before; looked up among the state types, "BOSSBOMB" would have stored
  // 30.
  EXPECT_EQ(machine.mStateNodePrefabs[0].mType, 9);
  // A state name in a node field, and a node name in a state field, match nothing.
  set("StateMachine/List of state nodes[0]/Type", "START");
  set("StateMachine/List of state nodes[0]/Belongs To", "STARTNODE");
  // Compares both fields at once: 12 from "PATROL" and 9 from "BOSSROLLINGBOMB". Each of the two
  // names just tried is number 1 in its own enumeration, so a lookup in the wrong list would have
  // left a 1.
  EXPECT_EQ(machine.mStateNodePrefabs[0], (StateNodePrefab{12, 9}));

  // Snorlax is logic type 12 both ways.
  logic.type = 12;
  EXPECT_EQ(Read(c_Logic::StaticPropertyTable(), &logic, "c_Logic/Types"), "SNORLAX");
}

// Ties the name lists at the top to the C++ enumerators, which the other tests here never use. The
// last member of each enumeration is checked, so a member added or dropped before it, with the
// numbers running on, shows up as a shifted value.
TEST(LogicEnums, CppEnumerationsCarryTheSameNumbers) {
  // A value from the middle, with the last one below, narrows down where a shift began.
  EXPECT_EQ(static_cast<int>(LOGIC_TYPES::SNORLAX), 12);
  EXPECT_EQ(static_cast<int>(LOGIC_TYPES::BOSSPILLARS), 19);
  EXPECT_EQ(static_cast<int>(STATE_TYPE::SWITCH), 9);
  EXPECT_EQ(static_cast<int>(STATE_TYPE::BOSSPILLARS), 31);
  EXPECT_EQ(static_cast<int>(NODE_TYPE::BOSSSTUN), 15);
  // The same enumerator name as in STATE_TYPE above, with its own number.
  EXPECT_EQ(static_cast<int>(TRANSITION_CHECKER::SWITCH), 2);
  EXPECT_EQ(static_cast<int>(TRANSITION_CHECKER::PLAYERDYING), 21);
  EXPECT_EQ(static_cast<int>(NODE_CHECKER::INPUT), 1);
  EXPECT_EQ(static_cast<int>(NODE_CHECKER::NOTSTUNNED), 11);
}

}  // namespace
}  // namespace tables_test
