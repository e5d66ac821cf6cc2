// The typed files of the gameplay logic: state-machine templates read at
// start-up from their folder (kind 4) and navigation meshes (kind 3).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Navigation/NavMesh.h"
#include "tests/support/PropertyRows.h"
#include "tests/support/SerializerFixture.h"

namespace {

// The kind passed to SerializeTypedFile picks both the folder the name is looked up in and the
// list that the position argument indexes: Assets/Serialization/NavMesh with mNavMeshes here, the
// StateMachine folder with mStateMachines for the next constant.
constexpr int kNavMeshFile = static_cast<int>(SerializeFileType::NavMesh);
constexpr int kStateMachineFile = static_cast<int>(SerializeFileType::StateMachine);

using sertest::kTypes;
using sertest::ReadFile;
using sertest::ReadRows;
using sertest::Record;
using sertest::WriteFile;

// A relative path, so it resolves against the current directory at the moment of each call. A test
// that changes directory changes which templates are found.
const std::string kTemplates = "Assets/Serialization/StateMachine/";

// The type header has to come before the record, so a file built from rows goes through here. The
// mesh tests use it too, since nothing in it is tied to state machines.
std::string Template(const std::vector<std::string>& rows) { return kTypes + Record(rows); }

// A template whose only content is one state.
std::string OneState(const char* state) {
  // The name is put between quotes as it stands. OneState("END") gives a count row of 1 and an
  // element row holding "END", which loads as the single state type 2.
  return Template({"\"StateMachine/List of states[]\" ;INT 1",
                   std::string("\"StateMachine/List of states[0]\" ;STRING \"") + state + "\""});
}

// Keeps the file order and any repeated names, so comparing the result with a list checks the
// sequence of rows as well as their values.
std::vector<std::pair<std::string, std::string>> RowTexts(const PropertyRowList& rows) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const PropertyRow& row : rows) out.emplace_back(row.name, test::ValueText(row.value));
  return out;
}

// Reduces each machine to one number at its own position, so one comparison checks how many
// machines there are, their order and their content.
std::vector<int32_t> StateTypesOf(const std::vector<StateMachine*>& machines) {
  std::vector<int32_t> out;
  for (const StateMachine* machine : machines) {
    // A null entry, or a machine with no state or several, gives -1 and still takes its place, so
    // a bad entry shows up in the comparison instead of shifting the later ones.
    out.push_back(machine && machine->mStateTypes.size() == 1 ? machine->mStateTypes[0] : -1);
  }
  return out;
}

class LogicFiles : public sertest::SerializerTest {
 protected:
  // The base set-up has to run first, because logic() dereferences g_s_Logic. A fatal failure in
  // here makes gtest skip the test body.
  void SetUp() override {
    SerializerTest::SetUp();
    // The start-up read found an empty folder.
    ASSERT_TRUE(logic().mStateMachines.empty());
    // The ids expected in the tests are absolute numbers that count from this zero: the first
    // template read takes id 1.
    ASSERT_EQ(logic().mNextStateMachineId, 0);
  }
  s_Logic& logic() { return *g_s_Logic; }
};

// ---- Templates -------------------------------------------------------------------

// List of states: every element appends, in file order, whatever its index
// and the count row say; the record lists: resized by their count rows, then
// filled by index; names are matched exactly against their own tables.
const std::vector<std::string> kPlayerRows = {
    "\"StateMachine/List of states[]\"                 ;INT 5",
    "\"StateMachine/List of states[1]\"                ;STRING \"START\"",
    "\"StateMachine/List of states[0]\"                ;STRING \"MOVEMENT\"",
    "\"StateMachine/List of states[2]\"                ;STRING \"start\"",
    "\"StateMachine/List of states[7]\"                ;STRING \"END\"",
    "\"StateMachine/List of state nodes[]\"            ;INT 3",
    "\"StateMachine/List of state nodes[1]/Belongs To\" ;STRING \"MOVEMENT\"",
    "\"StateMachine/List of state nodes[1]/Type\"      ;STRING \"MOVINGNODE\"",
    "\"StateMachine/List of state nodes[0]/Type\"      ;STRING \"IDLENODE\"",
    "\"StateMachine/List of state nodes[0]/Belongs To\" ;STRING \"MOVEMENT\"",
    "\"StateMachine/List of transitions[]\"            ;INT 1",
    "\"StateMachine/List of transitions[0]/Start\"     ;STRING \"NONE\"",
    "\"StateMachine/List of transitions[0]/End\"       ;STRING \"MOVEMENT\"",
    "\"StateMachine/List of transitions[0]/Checker\"   ;STRING \"SWITCH\"",
    "\"StateMachine/List of transition nodes[]\"       ;INT 1",
    "\"StateMachine/List of transition nodes[0]/Start\" ;STRING \"STARTNODE\"",
    "\"StateMachine/List of transition nodes[0]/End\"  ;STRING \"IDLENODE\"",
    "\"StateMachine/List of transition nodes[0]/Checker\" ;STRING \"INPUT\"",
    "\"StateMachine/List of states(info)[]\"           ;INT 2",
};

// Traces one template through load, write and read back. In kPlayerRows the state rows come as
// [1], [0], [2], [7]; "start" matches no name and is dropped, which leaves START, MOVEMENT, END as
// 1, 4, 2 although the count row says 5.
TEST_F(LogicFiles, TemplatesFillTheirListsByAppendAndByIndex) {
  WriteFile(kTemplates + "Player", Template(kPlayerRows));
  logic().LoadStateMachineTemplates();
  ASSERT_EQ(logic().mStateMachines.size(), 1u);
  // The list holds pointers, so this reference stays good when reading the copy later appends a
  // second machine and the vector may reallocate.
  const StateMachine& machine = *logic().mStateMachines[0];
  EXPECT_EQ(machine.mStateTypes, (std::vector<int32_t>{1, 4, 2}));  // START, MOVEMENT, END
  // The size comes from the count row of 3. Rows exist for nodes 1 and 0 only, in that order, so
  // the checks below also show that the index, not the file order, picks the slot.
  ASSERT_EQ(machine.mStateNodePrefabs.size(), 3u);
  EXPECT_EQ(machine.mStateNodePrefabs[0].mBelongsTo, 4);
  EXPECT_EQ(machine.mStateNodePrefabs[0].mType, 5);  // IDLENODE
  EXPECT_EQ(machine.mStateNodePrefabs[1].mBelongsTo, 4);
  EXPECT_EQ(machine.mStateNodePrefabs[1].mType, 6);  // MOVINGNODE
  EXPECT_EQ(machine.mStateNodePrefabs[2].mBelongsTo, 0);  // grown with zeros
  EXPECT_EQ(machine.mStateNodePrefabs[2].mType, 0);
  ASSERT_EQ(machine.mTransitionPrefabs.size(), 1u);
  // "NONE" is itself a name in the table, with the value 0, so a transition from NONE reads the
  // same as one whose start was left at zero.
  EXPECT_EQ(machine.mTransitionPrefabs[0].mStart, 0);
  EXPECT_EQ(machine.mTransitionPrefabs[0].mEnd, 4);
  EXPECT_EQ(machine.mTransitionPrefabs[0].mChecker, 2);  // TRANSITION_CHECKER SWITCH
  ASSERT_EQ(machine.mTransitionNodePrefabs.size(), 1u);
  EXPECT_EQ(machine.mTransitionNodePrefabs[0].mStart, 1);
  EXPECT_EQ(machine.mTransitionNodePrefabs[0].mEnd, 5);
  EXPECT_EQ(machine.mTransitionNodePrefabs[0].mChecker, 1);  // NODE_CHECKER INPUT, not the transition's 9
  EXPECT_TRUE(machine.mShowTemplate);
  EXPECT_EQ(machine.mOwner, nullptr);
  EXPECT_EQ(machine.mCurrentState, nullptr);
  EXPECT_TRUE(machine.mTransitions.empty());

  // Written back: the four template lists, and never the live states.
  ASSERT_EQ(Serializer::SerializeTypedFile("Copy", false, kStateMachineFile, 0, ""), nullptr);
  // The order counts, and the id leads although the Player file has no id row: 1 is what the
  // counter gave. State indexes are renumbered from 0, so the file's [1], [0], [7] come out as
  // [0], [1], [2], and the untouched third node is written by its zero names, NONE and NONODE.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"StateMachine/id", "1"},
      {"StateMachine/List of states[]", "3"},
      {"StateMachine/List of states[0]", "\"START\""},
      {"StateMachine/List of states[1]", "\"MOVEMENT\""},
      {"StateMachine/List of states[2]", "\"END\""},
      {"StateMachine/List of state nodes[]", "3"},
      {"StateMachine/List of state nodes[0]/Belongs To", "\"MOVEMENT\""},
      {"StateMachine/List of state nodes[0]/Type", "\"IDLENODE\""},
      {"StateMachine/List of state nodes[1]/Belongs To", "\"MOVEMENT\""},
      {"StateMachine/List of state nodes[1]/Type", "\"MOVINGNODE\""},
      {"StateMachine/List of state nodes[2]/Belongs To", "\"NONE\""},
      {"StateMachine/List of state nodes[2]/Type", "\"NONODE\""},
      {"StateMachine/List of transitions[]", "1"},
      {"StateMachine/List of transitions[0]/Start", "\"NONE\""},
      {"StateMachine/List of transitions[0]/End", "\"MOVEMENT\""},
      {"StateMachine/List of transitions[0]/Checker", "\"SWITCH\""},
      {"StateMachine/List of transition nodes[]", "1"},
      {"StateMachine/List of transition nodes[0]/Start", "\"STARTNODE\""},
      {"StateMachine/List of transition nodes[0]/End", "\"IDLENODE\""},
      {"StateMachine/List of transition nodes[0]/Checker", "\"INPUT\""},
  };
  EXPECT_EQ(RowTexts(ReadRows(kTemplates + "Copy")), expected);

  // And read back as a template of its own, with the same lists.
  ASSERT_EQ(Serializer::SerializeTypedFile("Copy", true, kStateMachineFile, 0, ""), nullptr);
  // The read was given position 0, yet the machine there is kept and a new one is appended.
  ASSERT_EQ(logic().mStateMachines.size(), 2u);
  const StateMachine& copy = *logic().mStateMachines[1];
  EXPECT_EQ(copy.mStateTypes, machine.mStateTypes);
  EXPECT_EQ(copy.mStateNodePrefabs.size(), 3u);
  EXPECT_EQ(copy.mTransitionNodePrefabs[0].mChecker, 1);
  // The counter stood at 2 after the first file, so this machine took 3 before the row replaced it
  // with 1. Both machines now have id 1: ids need not be unique, and the list position is what
  // tells machines apart.
  EXPECT_EQ(copy.id, 1);  // the file's id row, applied after the counter's id
}

// A machine takes the counter plus one, and the counter then moves on once more. File a takes 1
// and leaves 2, b takes 3 and leaves 4, c takes 5 and leaves 6; the row in b changes that
// machine's id to 7 without touching the counter.
TEST_F(LogicFiles, TheCounterAdvancesTwicePerFileAndTheIdRowIsAppliedAfterIt) {
  WriteFile(kTemplates + "a", OneState("START"));
  WriteFile(kTemplates + "b", Template({"\"StateMachine/id\" ;INT 7"}));
  WriteFile(kTemplates + "c", OneState("END"));
  logic().LoadStateMachineTemplates();
  ASSERT_EQ(logic().mStateMachines.size(), 3u);
  EXPECT_EQ(logic().mStateMachines[0]->id, 1);
  EXPECT_EQ(logic().mStateMachines[1]->id, 7);
  EXPECT_EQ(logic().mStateMachines[2]->id, 5);
  EXPECT_EQ(logic().mNextStateMachineId, 6);
  // A template with an id and no states, like b, loads without any message.
  EXPECT_EQ(Log(), "");
}

TEST_F(LogicFiles, TemplatesTakeTheirPlacesInCaseInsensitiveNameOrder) {
  // Byte order would be Alpha, Gamma, alpha, beta.
  WriteFile(kTemplates + "beta", OneState("KEY"));
  WriteFile(kTemplates + "Gamma", OneState("DOOR"));
  WriteFile(kTemplates + "alpha", OneState("END"));
  // Differs from the file above in case alone, so the test needs a file system that tells the two
  // names apart; otherwise this write would replace the first one.
  WriteFile(kTemplates + "Alpha", OneState("START"));
  std::filesystem::create_directories(kTemplates + "Aardvark");  // folders are not templates
  logic().LoadStateMachineTemplates();
  // The order is Alpha, alpha, beta, Gamma. Names equal but for case fall back to byte order,
  // which puts the upper-case one first: START 1, END 2, KEY 22, DOOR 20.
  EXPECT_EQ(StateTypesOf(logic().mStateMachines), (std::vector<int32_t>{1, 2, 22, 20}));
  // Four files at two steps each; the folder adds nothing.
  EXPECT_EQ(logic().mNextStateMachineId, 8);
}

TEST_F(LogicFiles, AFileThatCannotBeReadIsSkippedAndLogged) {
  // The leading digits fix the reading order, so the broken files fall between the two good ones
  // and the counter values below can be predicted.
  WriteFile(kTemplates + "1_good", OneState("START"));
  // Announces three rows and holds one.
  WriteFile(kTemplates + "2_truncated",
            std::string(kTypes) + "\n[ Properties : 3 ]\n{ Name:s Value:? }\n  \"StateMachine/List of states[0]\" ;STRING \"KEY\"\n");
  // A record of another name.
  WriteFile(kTemplates + "3_other", kTypes + Record({"\"StateMachine/id\" ;INT 4"}, "Machine"));
  // Nothing at all: fails at the open.
  WriteFile(kTemplates + "4_empty", "");
  WriteFile(kTemplates + "5_good", OneState("END"));
  logic().LoadStateMachineTemplates();

  // Only whole templates serve: the later file sits where the broken ones
  // would have been.
  EXPECT_EQ(StateTypesOf(logic().mStateMachines), (std::vector<int32_t>{1, 2}));
  // The counter after each file: 1_good 2 (its machine took 1), 2_truncated
  // 4, 3_other 6 (a machine made and dropped each), 4_empty 7 (none made),
  // 5_good 9 (its machine took 8).
  EXPECT_EQ(logic().mStateMachines[1]->id, 8);
  // A failed file still uses up ids, so gaps in the ids are normal and an id cannot be worked out
  // from a position.
  EXPECT_EQ(logic().mNextStateMachineId, 9);
  for (const char* name : {"2_truncated", "3_other", "4_empty"}) {
    EXPECT_NE(Log().find(std::string("State-machine template \"") + name + "\" skipped"), std::string::npos)
        << name << "\n" << Log();
  }
  // The message carries the file's path as well as the template's name.
  EXPECT_NE(Log().find(kTemplates + "2_truncated"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("1_good"), std::string::npos);
  EXPECT_EQ(Log().find("5_good"), std::string::npos);
}

// The position is checked before the target is opened: an existing file keeps its content and a
// new name creates no file.
TEST_F(LogicFiles, WritingAPositionTheListDoesNotHoldIsRefused) {
  WriteFile(kTemplates + "only", OneState("START"));
  logic().LoadStateMachineTemplates();
  WriteFile(kTemplates + "Kept", "old");
  // With one machine loaded, these are a negative position, the first one past the end and one
  // well beyond it.
  for (int index : {-1, 1, 5}) {
    EXPECT_NE(Serializer::SerializeTypedFile("Kept", false, kStateMachineFile, index, ""), nullptr) << index;
    EXPECT_NE(Serializer::SerializeTypedFile("New", false, kStateMachineFile, index, ""), nullptr) << index;
  }
  EXPECT_EQ(ReadFile(kTemplates + "Kept"), "old");
  EXPECT_FALSE(std::filesystem::exists(kTemplates + "New"));
  // An entry emptied by its machine's end is refused as well.
  delete logic().mStateMachines[0];
  // Deleting a machine sets its entry to null and leaves the list's size alone, so the other
  // positions hold. Position 0 is therefore in range but empty, a separate case from the loop
  // above, and code walking the list has to expect null.
  ASSERT_EQ(logic().mStateMachines[0], nullptr);
  EXPECT_NE(Serializer::SerializeTypedFile("New", false, kStateMachineFile, 0, ""), nullptr);
  EXPECT_FALSE(std::filesystem::exists(kTemplates + "New"));
  EXPECT_NE(Log().find("No state machine at that position"), std::string::npos) << Log();
}

// The program reads its templates when the systems start, before any
// system's Init, and frees them when it shuts down.
TEST(LogicStartUp, TheTemplatesAreReadWhenTheSystemsStart) {
  // A plain TEST with a folder of its own, because the fixture's start-up has already run on an
  // empty folder before a test body can write files. Clearing the folder keeps files of an earlier
  // run from being read as templates.
  const std::string folder = std::string(VELITH_BINARY_DIR) + "/tests/serialization_logic_files/tmp_start_up";
  std::filesystem::remove_all(folder);
  const std::filesystem::path previous = std::filesystem::current_path();
  WriteFile(folder + "/" + kTemplates + "b", OneState("END"));
  WriteFile(folder + "/" + kTemplates + "a", OneState("START"));
  // Must come before Init, since the template folder is looked up relative to the current
  // directory.
  std::filesystem::current_path(folder);
  {
    Engine engine;
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    ASSERT_NE(g_s_Logic, nullptr);
    // Creating the systems makes g_s_Logic but reads no files; the list fills during
    // systemManager.Init.
    EXPECT_TRUE(g_s_Logic->mStateMachines.empty());
    engine.systemManager.Init();
    EXPECT_EQ(StateTypesOf(g_s_Logic->mStateMachines), (std::vector<int32_t>{1, 2}));
    engine.factory.Init();
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();  // LeakSanitizer reports a template left behind
    // Done while the engine still exists, so the global does not outlive the local object it
    // points to.
    g_Engine = nullptr;
  }
  std::filesystem::current_path(previous);
}

// ---- Navigation meshes -----------------------------------------------------------

TEST_F(LogicFiles, CreateNavMeshAppendsAMeshUnderTheNextId) {
  EXPECT_EQ(logic().CreateNavMesh(), 0);
  logic().mNextNavMeshId = 4;
  EXPECT_EQ(logic().CreateNavMesh(), 4);
  ASSERT_EQ(logic().mNavMeshes.size(), 2u);
  const NavMesh& mesh = *logic().mNavMeshes[1];
  EXPECT_EQ(mesh.ID, 4);
  EXPECT_EQ(mesh.offset, Vector3f(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(mesh.InputPoints.empty());
  // One step per mesh, unlike the two steps of a template file.
  EXPECT_EQ(logic().mNextNavMeshId, 5);
}

TEST_F(LogicFiles, AMeshIsWrittenWithItsIdOffsetAndPoints) {
  logic().CreateNavMesh();
  logic().CreateNavMesh();
  NavMesh& mesh = *logic().mNavMeshes[1];
  mesh.offset = Vector3f{0.25f, 0, 0.25f};
  mesh.InputPoints = {Vector3f{-5, 0, 5}, Vector3f{-5, 0, -5}, Vector3f{5, 0, 5}};
  // The 1 is a position in mNavMeshes. The name only chooses the file, so the two agree here just
  // because the test picks them so.
  ASSERT_EQ(Serializer::SerializeTypedFile("NavMesh 1", false, kNavMeshFile, 1, ""), nullptr);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"NavMesh/ID", "1"},
      {"NavMesh/offset", "(0.25 0 0.25)"},
      {"NavMesh/InputPoints[]", "3"},
      {"NavMesh/InputPoints[0]", "(-5 0 5)"},
      {"NavMesh/InputPoints[1]", "(-5 0 -5)"},
      {"NavMesh/InputPoints[2]", "(5 0 5)"},
  };
  EXPECT_EQ(RowTexts(ReadRows("Assets/Serialization/NavMesh/NavMesh 1")), expected);
}

TEST_F(LogicFiles, WritingAMeshOutsideTheListIsRefused) {
  logic().CreateNavMesh();
  WriteFile("Assets/Serialization/NavMesh/NavMesh 1", "old");
  // One mesh exists, so 0 is the only valid position and 1 is already past the end.
  for (int index : {1, -1, 100}) {
    EXPECT_NE(Serializer::SerializeTypedFile("NavMesh 1", false, kNavMeshFile, index, ""), nullptr) << index;
  }
  EXPECT_EQ(ReadFile("Assets/Serialization/NavMesh/NavMesh 1"), "old");
  EXPECT_NE(Log().find("No navigation mesh at that position"), std::string::npos) << Log();
}

TEST_F(LogicFiles, ReadingAMeshFillsTheMeshItMade) {
  // Ids and positions apart: one mesh in the list, the next id 6.
  logic().CreateNavMesh();
  // Keeps three numbers apart: the new mesh lands at position 1, takes 6 from the counter and ends
  // with 9 from its file, so a mix-up of any two would fail a check below.
  logic().mNextNavMeshId = 6;
  WriteFile("Assets/Serialization/NavMesh/NavMesh 9",
            Template({"\"NavMesh/ID\" ;INT 9", "\"NavMesh/offset\" ;VECTOR3 1 0 1", "\"NavMesh/InputPoints[]\" ;INT 2",
                      "\"NavMesh/InputPoints[0]\" ;VECTOR3 1 2 3", "\"NavMesh/InputPoints[1]\" ;VECTOR3 4 5 6"}));
  ASSERT_EQ(Serializer::SerializeTypedFile("NavMesh 9", true, kNavMeshFile, 0, ""), nullptr);
  ASSERT_EQ(logic().mNavMeshes.size(), 2u);
  const NavMesh& first = *logic().mNavMeshes[0];
  // Position 0 was passed to the read, but the mesh there keeps its id and stays without points:
  // reading fills the newly made mesh.
  EXPECT_EQ(first.ID, 0);
  EXPECT_TRUE(first.InputPoints.empty());
  const NavMesh& made = *logic().mNavMeshes[1];
  EXPECT_EQ(made.ID, 9);  // the file's own id row
  EXPECT_EQ(made.offset, Vector3f(1, 0, 1));
  EXPECT_EQ(made.InputPoints, (std::vector<Vector3f>{Vector3f{1, 2, 3}, Vector3f{4, 5, 6}}));
  // The counter goes from 6 to 7 and ignores the 9 in the file, so a later mesh can come to share
  // an id with one that was read.
  EXPECT_EQ(logic().mNextNavMeshId, 7);

  // A file that stops half-way makes no mesh.
  WriteFile("Assets/Serialization/NavMesh/NavMesh 10",
            std::string(kTypes) + "\n[ Properties : 2 ]\n{ Name:s Value:? }\n  \"NavMesh/ID\" ;INT 10\n");
  // The record announces two rows and holds one. The id row it does hold leaves no trace in the
  // list, which still has two meshes.
  EXPECT_NE(Serializer::SerializeTypedFile("NavMesh 10", true, kNavMeshFile, 0, ""), nullptr);
  EXPECT_EQ(logic().mNavMeshes.size(), 2u);
}

}  // namespace
