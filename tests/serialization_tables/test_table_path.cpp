// Setting fields of these classes by qualified path, as the file readers and
// the inspector do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/serialization_tables/TableRows.h"
#include "tests/serialization_tables/TestClasses.h"

namespace tables_test {
namespace {

// A path has one segment for each nested table, so fields inherited from the collider sit behind
// an extra c_Collider segment, and the shorter spelling matches nothing. A refused Set returns
// false and must also leave the object alone, which is why a read of the field follows each
// refusal here.
TEST(TablePaths, ColliderRowsPassThroughTheColliderScope) {
  c_AABBCollider box;
  EXPECT_FALSE(Set(box, "c_AABBCollider/isTrigger", true));
  EXPECT_FALSE(box.isTrigger);
  EXPECT_TRUE(Set(box, "c_AABBCollider/c_Collider/isTrigger", true));
  EXPECT_TRUE(box.isTrigger);
  EXPECT_TRUE(Set(box, "c_AABBCollider/c_Collider/colliderTag", int32_t{4}));
  EXPECT_EQ(box.colliderTag, 4);
  EXPECT_TRUE(Set(box, "c_AABBCollider/mExtents", Vector3f{2, 3, 4}));
  EXPECT_EQ(box.mExtents, Vector3f(2, 3, 4));
  // The handle is the managers' business.
  EXPECT_FALSE(Set(box, "c_AABBCollider/c_Collider/ComponentBase/id/instance_id", uint32_t{7}));
  EXPECT_EQ(box.id.instance_id, 0u);
  // Another kind's name of the same class family does not match.
  EXPECT_FALSE(Set(box, "c_SphereCollider/c_Collider/isEnable", false));
  EXPECT_TRUE(box.isEnable);

  c_SphereCollider sphere;
  // The radius is stored as 2.5 and then offered as 2.0, a different number, so a silent
  // conversion from double would show in the last read.
  EXPECT_TRUE(Set(sphere, "c_SphereCollider/mRadius", 2.5f));
  EXPECT_EQ(sphere.mRadius, 2.5f);
  EXPECT_FALSE(Set(sphere, "c_SphereCollider/mRadius", 2.0));  // a double is not a float
  EXPECT_EQ(sphere.mRadius, 2.5f);

  c_Rigidbody body;
  EXPECT_TRUE(Set(body, "c_Rigidbody/mConstraintPosY", true));
  EXPECT_TRUE(body.mConstraintPosY);
  EXPECT_TRUE(Set(body, "c_Rigidbody/mSecondLayerResolve", Vector3f{0, 1, 0}));
  EXPECT_EQ(body.mSecondLayerResolve, Vector3f(0, 1, 0));
}

// Both classes have a field called offset, and the class name in the first segment keeps the
// entries apart. A collider handed a NavMesh path is refused even though it has an offset of its
// own.
TEST(TablePaths, OffsetsOfColliderAndMeshAreEntriesOfDifferentTables) {
  c_Collider collider;
  NavMesh mesh;
  EXPECT_TRUE(Set(collider, "c_Collider/offset", Vector3f{1, 2, 3}));
  EXPECT_TRUE(Set(mesh, "NavMesh/offset", Vector3f{4, 5, 6}));
  EXPECT_EQ(collider.offset, Vector3f(1, 2, 3));
  EXPECT_EQ(mesh.offset, Vector3f(4, 5, 6));
  EXPECT_FALSE(Set(collider, "NavMesh/offset", Vector3f{}));
}

// A path ending in [] addresses the length of the list, and one ending in [n] addresses an element
// that must already exist. Writing 4 to the length gives indices 0 to 3, so [3] is accepted while
// [4] is refused without growing the list. The length therefore has to be set before the elements.
TEST(TablePaths, MeshPointsGrowWithZerosAndRefuseIndicesPastTheEnd) {
  NavMesh mesh;
  EXPECT_TRUE(Set(mesh, "NavMesh/InputPoints[]", int32_t{4}));
  EXPECT_EQ(mesh.InputPoints, std::vector<Vector3f>(4, Vector3f{}));
  EXPECT_TRUE(Set(mesh, "NavMesh/InputPoints[3]", Vector3f{1, 0, 1}));
  EXPECT_EQ(mesh.InputPoints[3], Vector3f(1, 0, 1));
  EXPECT_FALSE(Set(mesh, "NavMesh/InputPoints[4]", Vector3f{9, 9, 9}));
  EXPECT_EQ(mesh.InputPoints.size(), 4u);
  EXPECT_FALSE(Set(mesh, "NavMesh/InputPoints[]", 4.0f));  // a count must be an int
  // A negative length is refused before it can reach the vector, whose sizes are unsigned:
  // converted, -1 would become a huge number.
  EXPECT_FALSE(Set(mesh, "NavMesh/InputPoints[]", int32_t{-1}));
  EXPECT_EQ(mesh.InputPoints.size(), 4u);
  EXPECT_TRUE(Set(mesh, "NavMesh/ID", int32_t{3}));
  EXPECT_EQ(mesh.ID, 3);
}

// The entry is named by the whole text "req.goal". A slash separates segments but a dot is an
// ordinary character, so neither the struct alone nor the spelling with a slash finds an entry.
TEST(TablePaths, PathRequestGoalIsOneSegmentWithADot) {
  c_Pathfinding path;
  EXPECT_TRUE(Set(path, "c_Pathfinding/req.goal", Vector3f{4, 0, 4}));
  EXPECT_EQ(path.req.goal, Vector3f(4, 0, 4));
  EXPECT_FALSE(Set(path, "c_Pathfinding/req", Vector3f{1, 1, 1}));
  EXPECT_FALSE(Set(path, "c_Pathfinding/req/goal", Vector3f{1, 1, 1}));
  EXPECT_EQ(path.req.goal, Vector3f(4, 0, 4));
  EXPECT_TRUE(Set(path, "c_Pathfinding/navmeshID", int32_t{2}));
  EXPECT_EQ(path.navmeshID, 2);
}

// The type of the value has to match the entry, with no conversion between signed and unsigned.
// That is why the arguments are spelled int32_t{1}, uint32_t{1} or std::string(...) instead of
// being bare literals.
TEST(TablePaths, InterfaceElementEntries) {
  c_UI ui;
  EXPECT_TRUE(Set(ui, "c_UI/scale", Vector3f{2, 3, 1}));
  EXPECT_EQ(ui.scale, Vector3f(2, 3, 1));
  EXPECT_TRUE(Set(ui, "c_UI/offset", Vector3f{0, 1, 0}));
  EXPECT_EQ(ui.offset, Vector3f(0, 1, 0));
  EXPECT_FALSE(Set(ui, "c_UI/mScale", Vector3f{9, 9, 9}));  // the transform's name, not the element's
  EXPECT_EQ(ui.scale, Vector3f(2, 3, 1));

  // mChangeTo is signed: -1 goes out and comes back as -1.
  const Walked walked = Walk(c_UI::StaticPropertyTable(), &ui, false);
  EXPECT_EQ(std::get<int32_t>(walked.values.at("c_UI/mChangeTo")), -1);
  // The field is moved off -1 first; otherwise writing the walked value back would pass even if it
  // did nothing.
  ui.mChangeTo = 5;
  EXPECT_TRUE(Set(ui, "c_UI/mChangeTo", walked.values.at("c_UI/mChangeTo")));
  EXPECT_EQ(ui.mChangeTo, -1);
  // Type and group are unsigned: an int is refused.
  EXPECT_FALSE(Set(ui, "c_UI/mUIType", int32_t{1}));
  EXPECT_TRUE(Set(ui, "c_UI/mUIType", uint32_t{1}));
  EXPECT_TRUE(Set(ui, "c_UI/mUIGroup", uint32_t{3}));
  EXPECT_EQ(ui.mUIType, 1u);
  EXPECT_EQ(ui.mUIGroup, 3u);
  EXPECT_TRUE(Set(ui, "c_UI/mUIName", std::string("LightSwitchPrompt")));
  EXPECT_EQ(ui.mUIName, "LightSwitchPrompt");

  c_Audio audio;
  EXPECT_TRUE(Set(audio, "c_Audio/mIs3D", true));
  EXPECT_TRUE(audio.mIs3D);
  c_Lua lua;
  EXPECT_TRUE(Set(lua, "c_Lua/mLuaFilePath", std::string("Assets/Lua/test.lua")));
  EXPECT_EQ(lua.mLuaFilePath, "Assets/Lua/test.lua");
  // The two entries are the ComponentBase scope and mLuaFilePath.
  EXPECT_EQ(c_Lua::StaticPropertyTable().Count(), 2u);  // script variables are not entries
}

// The machine is held by pointer. While it is null, rows below mStateMachine are refused and do
// not create one, but the component's own rows still work. A machine must be attached before its
// rows are applied.
TEST(TablePaths, MachineRowsOfALogicComponentNeedAMachine) {
  c_Logic logic;
  EXPECT_FALSE(Set(logic, "c_Logic/mStateMachine/id", int32_t{5}));
  EXPECT_FALSE(Set(logic, "c_Logic/mStateMachine/List of states[0]", std::string("START")));
  EXPECT_TRUE(Set(logic, "c_Logic/mHealth", int32_t{5}));
  EXPECT_EQ(logic.mHealth, 5);

  // The two paths refused above now succeed, and the name START is stored as its number, 1.
  logic.mStateMachine = new StateMachine();
  EXPECT_TRUE(Set(logic, "c_Logic/mStateMachine/id", int32_t{5}));
  EXPECT_EQ(logic.mStateMachine->id, 5);
  EXPECT_TRUE(Set(logic, "c_Logic/mStateMachine/List of states[0]", std::string("START")));
  EXPECT_EQ(logic.mStateMachine->mStateTypes, std::vector<int32_t>{1});
}

// This list ignores both the length and the index it is given: each known name is appended. START
// sent to [7] becomes element 0 and MOVEMENT sent to [0] becomes element 1. An unknown name adds
// nothing but still returns true, so success does not prove that a state was stored. Applying the
// same rows to a filled list would add the names again.
TEST(TablePaths, StateListIsRebuiltByAppending) {
  StateMachine machine;
  EXPECT_TRUE(Set(machine, "StateMachine/List of states[]", int32_t{7}));  // the count changes nothing
  EXPECT_TRUE(machine.mStateTypes.empty());
  EXPECT_TRUE(Set(machine, "StateMachine/List of states[7]", std::string("START")));
  EXPECT_TRUE(Set(machine, "StateMachine/List of states[0]", std::string("MOVEMENT")));
  EXPECT_TRUE(Set(machine, "StateMachine/List of states[1]", std::string("MOVING")));  // no such state type
  EXPECT_TRUE(Set(machine, "StateMachine/List of states[1]", std::string("alerted")));  // names match exactly
  EXPECT_TRUE(Set(machine, "StateMachine/List of states[2]", std::string("ALERTED")));
  // START is 1, MOVEMENT is 4 and ALERTED is 10; the two unknown names left no gap.
  EXPECT_EQ(machine.mStateTypes, (std::vector<int32_t>{1, 4, 10}));
  EXPECT_TRUE(Set(machine, "StateMachine/List of states[]", int32_t{0}));
  EXPECT_EQ(machine.mStateTypes.size(), 3u);
}

// Unlike the plain state list, the record lists obey the length and check the index. Each field is
// set by name and stored as a number.
TEST(TablePaths, TemplateRecordListsResizeToTheCountAndFillByIndex) {
  StateMachine machine;
  EXPECT_TRUE(Set(machine, "StateMachine/List of state nodes[]", int32_t{2}));
  EXPECT_EQ(machine.mStateNodePrefabs, std::vector<StateNodePrefab>(2));
  EXPECT_TRUE(Set(machine, "StateMachine/List of state nodes[1]/Belongs To", std::string("MOVEMENT")));
  EXPECT_TRUE(Set(machine, "StateMachine/List of state nodes[1]/Type", std::string("MOVINGNODE")));
  // "Belongs To" is looked up among the states (MOVEMENT is 4) and "Type" among the nodes
  // (MOVINGNODE is 6).
  EXPECT_EQ(machine.mStateNodePrefabs[1], (StateNodePrefab{4, 6}));
  EXPECT_FALSE(Set(machine, "StateMachine/List of state nodes[2]/Type", std::string("IDLENODE")));

  EXPECT_TRUE(Set(machine, "StateMachine/List of transitions[]", int32_t{1}));
  EXPECT_TRUE(Set(machine, "StateMachine/List of transitions[0]/Start", std::string("START")));
  EXPECT_TRUE(Set(machine, "StateMachine/List of transitions[0]/End", std::string("KILL")));
  EXPECT_TRUE(Set(machine, "StateMachine/List of transitions[0]/Checker", std::string("ENEMYKILLPLAYER")));
  EXPECT_EQ(machine.mTransitionPrefabs[0], (TransitionPrefab{1, 16, 20}));

  // Start and End take node names here, where a transition takes state names, so the same label is
  // looked up in a different set of names: IDLENODE is 5 and JUMPINGNODE is 7.
  EXPECT_TRUE(Set(machine, "StateMachine/List of transition nodes[]", int32_t{1}));
  EXPECT_TRUE(Set(machine, "StateMachine/List of transition nodes[0]/Start", std::string("IDLENODE")));
  EXPECT_TRUE(Set(machine, "StateMachine/List of transition nodes[0]/End", std::string("JUMPINGNODE")));
  EXPECT_TRUE(Set(machine, "StateMachine/List of transition nodes[0]/Checker", std::string("JUMPINPUT")));
  EXPECT_EQ(machine.mTransitionNodePrefabs[0], (TransitionNodePrefab{5, 7, 3}));

  // Shrinking from 2 to 1 drops the filled record at index 1 and keeps the untouched one at index
  // 0, which still equals a default record.
  EXPECT_TRUE(Set(machine, "StateMachine/List of state nodes[]", int32_t{1}));
  EXPECT_EQ(machine.mStateNodePrefabs, std::vector<StateNodePrefab>(1));
  EXPECT_TRUE(Set(machine, "StateMachine/id", int32_t{11}));
  EXPECT_EQ(machine.id, 11);
}

// StartNode has no table of its own, so it answers to the name of its base class, LogicStateNode.
TEST(TablePaths, NodeActiveFlagIsSettableThoughNeverWritten) {
  StartNode node;
  EXPECT_TRUE(Set(node, "LogicStateNode/mActive", true));
  EXPECT_TRUE(node.mActive);
  EXPECT_TRUE(VisitRows(node).empty());

  // A node with a table of its own has no "mActive" entry.
  PatrolNode patrol;
  EXPECT_FALSE(Set(patrol, "PatrolNode/mActive", true));
  EXPECT_FALSE(patrol.mActive);
  EXPECT_TRUE(Set(patrol, "PatrolNode/path[]", int32_t{2}));
  EXPECT_TRUE(Set(patrol, "PatrolNode/path[1]", Vector3f{3, 0, 3}));
  EXPECT_FALSE(Set(patrol, "PatrolNode/path[2]", Vector3f{}));
  // Only the second point was written; the first keeps the zero vector that the resize put there.
  EXPECT_EQ(patrol.path, (std::vector<Vector3f>{Vector3f{}, Vector3f{3, 0, 3}}));

  // A state with a table of its own has no node list entry.
  SwitchState sw;
  EXPECT_FALSE(Set(sw, "SwitchState/List of state nodes(info)[]", int32_t{3}));
  // A SwitchState starts with one node, and the refused length leaves it in place.
  EXPECT_EQ(sw.mNodes.size(), 1u);
  EXPECT_TRUE(Set(sw, "SwitchState/pitch", 30.0f));
  EXPECT_EQ(sw.pitch, 30.0f);
}

// The lists of owned states and nodes may grow by null entries, but a resize
// never drops an element that holds an object (it would be lost, or leave the
// current state or node and the transitions naming a freed object).
TEST(TablePaths, OwnedObjectListsGrowByNullsAndNeverDropAnObject) {
  PlainState state;
  LogicStateNode* start = state.mNodes[0];
  EXPECT_TRUE(Set(state, "LogicState/List of state nodes(info)[]", int32_t{3}));
  ASSERT_EQ(state.mNodes.size(), 3u);
  EXPECT_EQ(state.mNodes[1], nullptr);
  EXPECT_EQ(state.mNodes[2], nullptr);
  EXPECT_TRUE(Set(state, "LogicState/List of state nodes(info)[]", int32_t{1}));  // drops only nulls
  EXPECT_EQ(state.mNodes, std::vector<LogicStateNode*>{start});
  // The element left is the node that mCurrentNode points to, so a shrink to 0 is refused and both
  // stay as they were.
  EXPECT_FALSE(Set(state, "LogicState/List of state nodes(info)[]", int32_t{0}));
  EXPECT_EQ(state.mNodes, std::vector<LogicStateNode*>{start});
  EXPECT_EQ(state.mCurrentNode, start);
  // Elements are reached through their own tables; a null one is nothing.
  EXPECT_TRUE(Set(state, "LogicState/List of state nodes(info)[0]/mActive", true));
  EXPECT_TRUE(start->mActive);

  StateMachine machine;
  machine.mStateList.push_back(new SwitchState());
  // The element's own table takes over after the index, so "pitch" follows directly, without a
  // SwitchState segment.
  EXPECT_TRUE(Set(machine, "StateMachine/List of states(info)[0]/pitch", 12.0f));
  EXPECT_EQ(static_cast<SwitchState*>(machine.mStateList[0])->pitch, 12.0f);
  EXPECT_TRUE(Set(machine, "StateMachine/List of states(info)[]", int32_t{2}));
  EXPECT_EQ(machine.mStateList.size(), 2u);
  // Index 1 exists but is null, so there is no table in which to look up "pitch".
  EXPECT_FALSE(Set(machine, "StateMachine/List of states(info)[1]/pitch", 1.0f));
  // Going from 2 to 0 would drop the null at index 1 but also the state at index 0. The request is
  // refused as a whole: the size stays 2 and is not cut to 1. Asking for 1 then drops just the
  // null and is accepted.
  EXPECT_FALSE(Set(machine, "StateMachine/List of states(info)[]", int32_t{0}));
  EXPECT_EQ(machine.mStateList.size(), 2u);
  EXPECT_TRUE(Set(machine, "StateMachine/List of states(info)[]", int32_t{1}));
  EXPECT_EQ(machine.mStateList.size(), 1u);
}

}  // namespace
}  // namespace tables_test
