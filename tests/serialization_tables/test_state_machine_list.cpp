// The logic system's lists of navigation meshes and state machines, their
// counters, and who frees what.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/Logic/s_Logic.h"
#include "tests/serialization_tables/TableRows.h"
#include "tests/serialization_tables/TestClasses.h"

namespace tables_test {
namespace {

// Exercises one logic system per test, reached both through the fixture's pointer and through the
// global g_s_Logic. Machines and meshes are put on its lists, then freed through their component,
// by hand, by Shutdown or with the system, and the lists show what is left. A machine with an
// owner belongs to that component; one without belongs to the system. The system must be
// registered in g_s_Logic before machines or path finders are made.
class LogicLists : public ::testing::Test {
 protected:
  // The member already exists when SetUp runs, so each test body starts with the global set.
  void SetUp() override { g_s_Logic = logic.get(); }
  void TearDown() override {
    // Does nothing if the test has already freed the system. Either way the global must be null
    // afterwards, so no later test sees a dead system.
    logic.reset();
    EXPECT_EQ(g_s_Logic, nullptr);
  }
  std::unique_ptr<s_Logic> logic = std::make_unique<s_Logic>();
};

// Follows the counter: set to 1, the first machine takes 1 and leaves 2, the manual step makes 3,
// the second machine takes 3 and leaves 4.
TEST_F(LogicLists, EveryMachineTakesTheNextIdAndAdvancesIt) {
  EXPECT_EQ(logic->mNextStateMachineId, 0);
  logic->mNextStateMachineId = 1;  // the template loader advances it once itself per file
  auto* first = new StateMachine();
  logic->mStateMachines.push_back(first);
  logic->mNextStateMachineId += 1;
  auto* second = new StateMachine();
  logic->mStateMachines.push_back(second);
  EXPECT_EQ(first->id, 1);
  EXPECT_EQ(second->id, 3);
  EXPECT_EQ(logic->mNextStateMachineId, 4);
  EXPECT_TRUE(first->mShowTemplate && second->mShowTemplate);
}

// A freed machine's entry becomes null and is not erased, so the machines after it keep their
// positions. The first machine has no owner and stays on the list throughout.
TEST_F(LogicLists, AMachineLeavesANullEntryWhenItsComponentGoes) {
  auto* templ = new StateMachine();
  logic->AppendStateMachine(templ);
  auto owner = std::make_unique<c_Logic>();
  // Handed to the component, which deletes it; the list holds the same pointer without owning it.
  owner->mStateMachine = new StateMachine();
  owner->mStateMachine->mOwner = owner.get();
  owner->mStateMachine->mStateList.push_back(new SwitchState(owner.get()));
  owner->mStateMachine->mTransitions.push_back(
      new Transition(nullptr, owner->mStateMachine->mStateList[0], nullptr, owner.get(), 2));
  logic->AppendStateMachine(owner->mStateMachine);
  auto* other = new StateMachine();
  logic->AppendStateMachine(other);

  owner.reset();  // deletes its machine with its states and transitions
  EXPECT_EQ(logic->mStateMachines, (std::vector<StateMachine*>{templ, nullptr, other}));
  // Deleting a machine directly clears its entry too, so the list is left with no dangling pointer
  // that would be freed again later.
  delete other;
  EXPECT_EQ(logic->mStateMachines, (std::vector<StateMachine*>{templ, nullptr, nullptr}));
}

// The list mixes an unowned machine, an owned one and a null entry. Shutdown must tell them apart
// by the owner and step over the null.
TEST_F(LogicLists, ShutdownFreesMeshesAndTemplatesButLeavesOwnedMachines) {
  logic->mNavMeshes.push_back(new NavMesh());
  logic->mStateMachines.push_back(new StateMachine());
  c_Logic owner;
  owner.mStateMachine = new StateMachine();
  // Without this the machine would count as a template and be freed twice, by Shutdown and by its
  // component.
  owner.mStateMachine->mOwner = &owner;
  logic->mStateMachines.push_back(owner.mStateMachine);
  logic->mStateMachines.push_back(nullptr);
  logic->Shutdown();
  EXPECT_TRUE(logic->mNavMeshes.empty());
  EXPECT_TRUE(logic->mStateMachines.empty());
  ASSERT_NE(owner.mStateMachine, nullptr);  // still the component's, freed with it
  EXPECT_EQ(owner.mStateMachine->mOwner, &owner);
}

// Here Shutdown is not called by the test, so the freeing has to come from the system's
// destruction.
TEST_F(LogicLists, TemplatesAndMeshesLeftAtDestructionAreFreed) {
  logic->mNavMeshes.push_back(new NavMesh());
  logic->mStateMachines.push_back(new StateMachine());
  logic.reset();  // LeakSanitizer reports anything left
  c_Logic late;
  late.mStateMachine = new StateMachine();  // no logic system: no list to leave
}

// A path finder keeps the mesh that was first in the list when it was made. One made while the
// list was empty stays without a mesh, even after meshes are added.
TEST_F(LogicLists, PathfindingSearchesTheFirstMeshOfItsTime) {
  c_Pathfinding none;
  EXPECT_EQ(none.Mesh(), nullptr);
  auto* first = new NavMesh();
  first->ID = 0;
  logic->mNavMeshes.push_back(first);
  c_Pathfinding one;
  auto* second = new NavMesh();
  second->ID = 1;
  logic->mNavMeshes.push_back(second);
  c_Pathfinding two;
  EXPECT_EQ(none.Mesh(), nullptr);
  EXPECT_EQ(one.Mesh(), first);
  EXPECT_EQ(two.Mesh(), first);
  // The copy is made from a path finder that already has its mesh and must give the same one.
  c_Pathfinding copy(two);
  EXPECT_EQ(copy.Mesh(), first);
}

}  // namespace
}  // namespace tables_test
