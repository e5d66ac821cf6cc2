// The rows the save walk (Visit) and the inspector walk (Enumerate) give for
// objects of every class: paths, kinds and flags in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/serialization_tables/TableRows.h"
#include "tests/serialization_tables/TestClasses.h"

namespace tables_test {
namespace {

// The rows of the inspector walk that stand for a scope.
std::vector<std::string> ScopeRowPaths(const std::vector<Row>& rows) {
  std::vector<std::string> paths;
  for (const Row& row : rows) {
    // The length row of a list carries kScopeRow too, so the flag alone is not enough; "[]" in the
    // path tells the two apart. "NavMesh/InputPoints[]" is skipped, while
    // "c_Collider/ComponentBase" is kept.
    if (row.flags & kScopeRow && row.path.find("[]") == std::string::npos) paths.push_back(row.path);
  }
  return paths;
}

// The inspector walk without its scope rows.
std::vector<Row> WithoutScopeRows(const std::vector<Row>& rows) {
  std::vector<Row> kept;
  for (const Row& row : rows) {
    // This condition is the exact opposite of the one in ScopeRowPaths, so each row of a walk
    // lands in one of the two results and none in both. Change the two conditions together, or
    // rows will be lost or counted twice.
    if (!(row.flags & kScopeRow) || row.path.find("[]") != std::string::npos) kept.push_back(row);
  }
  return kept;
}

// For classes without unsaved or unlisted entries the inspector shows the
// saved rows plus one row per scope, before the scope's contents.
void ExpectVisitAndEnumerate(property::base& object, const std::vector<Row>& visit,
                             const std::vector<std::string>& scopes) {
  // The inspector walk is compared in two halves, values and scopes, each in order. This does not
  // check where the scope rows stand among the value rows; the sphere collider test does that with
  // a complete list.
  EXPECT_EQ(VisitRows(object), visit);
  const std::vector<Row> enumerated = EnumerateRows(object);
  EXPECT_EQ(WithoutScopeRows(enumerated), visit);
  EXPECT_EQ(ScopeRowPaths(enumerated), scopes);
  for (const Row& row : enumerated) {
    if (row.flags & kScopeRow) {
      // A scope has no value of its own, and its row is expected to report kInt. The path is
      // streamed so that a failure names the row.
      EXPECT_EQ(row.kind, kInt) << row.path;
    }
  }
}

// The base part of a component gives two scopes, the outer one first, as the walk meets them. The
// prefix must end with a slash: "c_UI/" gives "c_UI/ComponentBase" and then
// "c_UI/ComponentBase/id".
std::vector<std::string> ComponentScopes(const std::string& prefix) {
  return {prefix + "ComponentBase", prefix + "ComponentBase/id"};
}

// Builds the rows a derived collider gives before its own entries: the handle rows, then the four
// fields of the collider. It takes the bare class name and adds the slashes itself, unlike
// HandleRows and ComponentScopes, which are passed a prefix that already ends in one.
std::vector<Row> ColliderPartRows(const std::string& cls) {
  const std::string p = cls + "/c_Collider/";
  return Concat(HandleRows(p), {{p + "isEnable", kBool, 0},
                                {p + "isTrigger", kBool, 0},
                                {p + "colliderTag", kInt, 0},
                                {p + "offset", kVector, 0}});
}

// These are the scopes of ComponentScopes one level deeper, preceded by the collider scope itself.
// Like ColliderPartRows it takes the class name without a slash.
std::vector<std::string> ColliderScopes(const std::string& cls) {
  return {cls + "/c_Collider", cls + "/c_Collider/ComponentBase", cls + "/c_Collider/ComponentBase/id"};
}

// Both lists are spelled out in full, without the helpers that build the expected rows of the
// other colliders. This ties the literal paths down, so a mistake shared by a helper and a table
// would still show here. The handle rows are marked kFixed, and the rows after them have no flag.
TEST(TableRows, SphereColliderGoesThroughItsColliderScope) {
  c_SphereCollider sphere;
  const std::vector<Row> visit = {
      {"c_SphereCollider/c_Collider/ComponentBase/id/instance_id", kUnsigned, kFixed},
      {"c_SphereCollider/c_Collider/ComponentBase/id/type_id", kUnsigned, kFixed},
      {"c_SphereCollider/c_Collider/ComponentBase/id/type_id_is_set", kBool, kFixed},
      {"c_SphereCollider/c_Collider/isEnable", kBool, 0},
      {"c_SphereCollider/c_Collider/isTrigger", kBool, 0},
      {"c_SphereCollider/c_Collider/colliderTag", kInt, 0},
      {"c_SphereCollider/c_Collider/offset", kVector, 0},
      {"c_SphereCollider/mRadius", kFloat, 0},
      {"c_SphereCollider/mCentre", kVector, 0},
  };
  EXPECT_EQ(VisitRows(sphere), visit);
  // The inspector gives the same nine rows with three scope rows in front. All three come first
  // because a scope is announced before its contents, and each nested scope is the first entry of
  // the one around it.
  const std::vector<Row> enumerate = {
      {"c_SphereCollider/c_Collider", kInt, kScopeRow},
      {"c_SphereCollider/c_Collider/ComponentBase", kInt, kScopeRow},
      {"c_SphereCollider/c_Collider/ComponentBase/id", kInt, kScopeRow},
      {"c_SphereCollider/c_Collider/ComponentBase/id/instance_id", kUnsigned, kFixed},
      {"c_SphereCollider/c_Collider/ComponentBase/id/type_id", kUnsigned, kFixed},
      {"c_SphereCollider/c_Collider/ComponentBase/id/type_id_is_set", kBool, kFixed},
      {"c_SphereCollider/c_Collider/isEnable", kBool, 0},
      {"c_SphereCollider/c_Collider/isTrigger", kBool, 0},
      {"c_SphereCollider/c_Collider/colliderTag", kInt, 0},
      {"c_SphereCollider/c_Collider/offset", kVector, 0},
      {"c_SphereCollider/mRadius", kFloat, 0},
      {"c_SphereCollider/mCentre", kVector, 0},
  };
  EXPECT_EQ(EnumerateRows(sphere), enumerate);
}

// Each expected list is the common part followed by the class's own entries in table order. The
// comparison covers the order, so moving an entry within a table fails here just as adding or
// removing one does.
TEST(TableRows, TheOtherCollidersAndTheRigidBody) {
  // When the collider is itself the object walked, its name is the root of the paths and not a
  // scope inside them. The expected scopes are therefore the two of ComponentScopes, with no
  // c_Collider row before them.
  c_Collider plain;
  ExpectVisitAndEnumerate(plain,
                          Concat(HandleRows("c_Collider/"), {{"c_Collider/isEnable", kBool, 0},
                                                             {"c_Collider/isTrigger", kBool, 0},
                                                             {"c_Collider/colliderTag", kInt, 0},
                                                             {"c_Collider/offset", kVector, 0}}),
                          ComponentScopes("c_Collider/"));
  c_PlaneCollider plane;
  ExpectVisitAndEnumerate(plane,
                          Concat(ColliderPartRows("c_PlaneCollider"), {{"c_PlaneCollider/mScale", kVector, 0},
                                                                       {"c_PlaneCollider/mCentre", kVector, 0},
                                                                       {"c_PlaneCollider/mExtents", kVector, 0}}),
                          ColliderScopes("c_PlaneCollider"));
  // The box gives the same three vectors as the plane and the oriented box, and one flag more,
  // mRotationAffect90, at the end.
  c_AABBCollider box;
  ExpectVisitAndEnumerate(box,
                          Concat(ColliderPartRows("c_AABBCollider"),
                                 {{"c_AABBCollider/mScale", kVector, 0},
                                  {"c_AABBCollider/mCentre", kVector, 0},
                                  {"c_AABBCollider/mExtents", kVector, 0},
                                  {"c_AABBCollider/mRotationAffect90", kBool, 0}}),
                          ColliderScopes("c_AABBCollider"));
  c_OOBBCollider oriented;
  ExpectVisitAndEnumerate(oriented,
                          Concat(ColliderPartRows("c_OOBBCollider"), {{"c_OOBBCollider/mScale", kVector, 0},
                                                                      {"c_OOBBCollider/mCentre", kVector, 0},
                                                                      {"c_OOBBCollider/mExtents", kVector, 0}}),
                          ColliderScopes("c_OOBBCollider"));
  c_CapsuleCollider capsule;
  ExpectVisitAndEnumerate(capsule,
                          Concat(ColliderPartRows("c_CapsuleCollider"), {{"c_CapsuleCollider/mHeight", kFloat, 0},
                                                                         {"c_CapsuleCollider/mRadius", kFloat, 0},
                                                                         {"c_CapsuleCollider/mCentre", kVector, 0}}),
                          ColliderScopes("c_CapsuleCollider"));
  // The rigid body has no collider part, so its handle rows stand directly below its own name.
  // Values that belong to motion, such as mVelocity and mTotalForce, are saved along with settings
  // such as mMass, and none of its own rows is fixed.
  c_Rigidbody body;
  ExpectVisitAndEnumerate(body,
                          Concat(HandleRows("c_Rigidbody/"), {
                                                                 {"c_Rigidbody/mMass", kFloat, 0},
                                                                 {"c_Rigidbody/mGravity", kFloat, 0},
                                                                 {"c_Rigidbody/mFriction", kFloat, 0},
                                                                 {"c_Rigidbody/mBounciness", kFloat, 0},
                                                                 {"c_Rigidbody/mMaxSpeed", kFloat, 0},
                                                                 {"c_Rigidbody/mSpeedLimit", kFloat, 0},
                                                                 {"c_Rigidbody/mTotalForce", kVector, 0},
                                                                 {"c_Rigidbody/mVelocity", kVector, 0},
                                                                 {"c_Rigidbody/mAcceleration", kVector, 0},
                                                                 {"c_Rigidbody/mRotationalForce", kVector, 0},
                                                                 {"c_Rigidbody/mRotationalVel", kVector, 0},
                                                                 {"c_Rigidbody/mFuturePos", kVector, 0},
                                                                 {"c_Rigidbody/mIsKinematic", kBool, 0},
                                                                 {"c_Rigidbody/mUseGravity", kBool, 0},
                                                                 {"c_Rigidbody/mHasSpeedLimit", kBool, 0},
                                                                 {"c_Rigidbody/mConstraintRotX", kBool, 0},
                                                                 {"c_Rigidbody/mConstraintRotY", kBool, 0},
                                                                 {"c_Rigidbody/mConstraintRotZ", kBool, 0},
                                                                 {"c_Rigidbody/mConstraintPosX", kBool, 0},
                                                                 {"c_Rigidbody/mConstraintPosY", kBool, 0},
                                                                 {"c_Rigidbody/mConstraintPosZ", kBool, 0},
                                                                 {"c_Rigidbody/mSecondLayerResolve", kVector, 0},
                                                             }),
                          ComponentScopes("c_Rigidbody/"));
}

// A mesh has no ComponentBase part, so it gives neither handle rows nor scopes. Its list gives the
// length row first and then the elements, the order in which they must be set again, because an
// element is refused until the length covers its index.
TEST(TableRows, NavigationMeshWithFourPointsAndPathfinding) {
  NavMesh mesh;
  mesh.InputPoints = {Vector3f{0, 0, 0}, Vector3f{0, 0, 4}, Vector3f{4, 0, 0}, Vector3f{4, 0, 4}};
  const std::vector<Row> rows = {
      {"NavMesh/ID", kInt, 0},
      {"NavMesh/offset", kVector, 0},
      {"NavMesh/InputPoints[]", kInt, kScopeRow},
      {"NavMesh/InputPoints[0]", kVector, 0},
      {"NavMesh/InputPoints[1]", kVector, 0},
      {"NavMesh/InputPoints[2]", kVector, 0},
      {"NavMesh/InputPoints[3]", kVector, 0},
  };
  // One expected list serves both walks. The only row flagged as a scope is the length of the
  // list, and the save walk gives that row too.
  EXPECT_EQ(VisitRows(mesh), rows);
  EXPECT_EQ(EnumerateRows(mesh), rows);
  // The rows compared above hold path, kind and flags but no values, so the values are looked up
  // by path in a separate walk. The length row holds 4 as an int32_t, and the last element is at
  // index 3.
  const Walked walked = Walk(NavMesh::StaticPropertyTable(), &mesh, false);
  EXPECT_EQ(std::get<int32_t>(walked.values.at("NavMesh/InputPoints[]")), 4);
  EXPECT_EQ(std::get<Vector3f>(walked.values.at("NavMesh/InputPoints[3]")), Vector3f(4, 0, 4));

  // Since no length row is given, writing these rows into a mesh that already has points would not
  // empty its list.
  NavMesh empty;  // an empty list gives no row at all
  EXPECT_EQ(VisitRows(empty), (std::vector<Row>{{"NavMesh/ID", kInt, 0}, {"NavMesh/offset", kVector, 0}}));

  // The goal inside req is a single row whose name contains a dot. The struct is not a scope, so
  // no row for "req" is expected and the scopes are just the two of the component.
  c_Pathfinding path;
  ExpectVisitAndEnumerate(
      path,
      Concat(HandleRows("c_Pathfinding/"),
             {{"c_Pathfinding/navmeshID", kInt, 0}, {"c_Pathfinding/req.goal", kVector, 0}}),
      ComponentScopes("c_Pathfinding/"));
}

// A template with one element in each of its four lists, and one live state
// that the walks pass over while the machine is a template.
TEST(TableRows, StateMachineTemplateWithOneElementInEachList) {
  // A new machine starts with mShowTemplate set. The first walks depend on that, because the test
  // does not touch the flag until it clears it further down.
  StateMachine machine;
  // The records are filled in field order, and the names checked below follow from these numbers.
  // {4, 5} is state MOVEMENT with node IDLENODE; {1, 4, 2} leads from START to MOVEMENT with the
  // checker SWITCH; {1, 5, 0} leads from STARTNODE to IDLENODE with the checker SWITCHER.
  machine.mStateTypes = {4};
  machine.mStateNodePrefabs = {{4, 5}};
  machine.mTransitionPrefabs = {{1, 4, 2}};
  machine.mTransitionNodePrefabs = {{1, 5, 0}};
  machine.mStateList.push_back(new SwitchState());
  // States, nodes and checkers are stored as ints but walked as names, so their rows are kString.
  // The id and the list lengths stay kInt. The fields of a record follow its index directly, with
  // no row for the record itself.
  const std::vector<Row> rows = {
      {"StateMachine/id", kInt, 0},
      {"StateMachine/List of states[]", kInt, kScopeRow},
      {"StateMachine/List of states[0]", kString, 0},
      {"StateMachine/List of state nodes[]", kInt, kScopeRow},
      {"StateMachine/List of state nodes[0]/Belongs To", kString, 0},
      {"StateMachine/List of state nodes[0]/Type", kString, 0},
      {"StateMachine/List of transitions[]", kInt, kScopeRow},
      {"StateMachine/List of transitions[0]/Start", kString, 0},
      {"StateMachine/List of transitions[0]/End", kString, 0},
      {"StateMachine/List of transitions[0]/Checker", kString, 0},
      {"StateMachine/List of transition nodes[]", kInt, kScopeRow},
      {"StateMachine/List of transition nodes[0]/Start", kString, 0},
      {"StateMachine/List of transition nodes[0]/End", kString, 0},
      {"StateMachine/List of transition nodes[0]/Checker", kString, 0},
  };
  EXPECT_EQ(VisitRows(machine), rows);
  EXPECT_EQ(EnumerateRows(machine), rows);  // list elements give no scope rows

  const Walked walked = Walk(StateMachine::StaticPropertyTable(), &machine, false);
  // The lookup is strict: at() throws for a path the walk did not give, and std::get throws if the
  // value is not a string. A wrong path or kind therefore fails the test and cannot pass as an
  // empty text.
  auto text = [&](const char* path) { return std::get<std::string>(walked.values.at(path)); };
  EXPECT_EQ(text("StateMachine/List of states[0]"), "MOVEMENT");
  EXPECT_EQ(text("StateMachine/List of state nodes[0]/Belongs To"), "MOVEMENT");
  EXPECT_EQ(text("StateMachine/List of state nodes[0]/Type"), "IDLENODE");
  EXPECT_EQ(text("StateMachine/List of transitions[0]/Start"), "START");
  EXPECT_EQ(text("StateMachine/List of transitions[0]/End"), "MOVEMENT");
  EXPECT_EQ(text("StateMachine/List of transitions[0]/Checker"), "SWITCH");
  // The number 1 reads START in a transition and STARTNODE here. The field decides which set of
  // names applies, so a number means nothing without its field.
  EXPECT_EQ(text("StateMachine/List of transition nodes[0]/Start"), "STARTNODE");
  EXPECT_EQ(text("StateMachine/List of transition nodes[0]/End"), "IDLENODE");
  EXPECT_EQ(text("StateMachine/List of transition nodes[0]/Checker"), "SWITCHER");

  // With the template flag clear the live states are walked instead.
  machine.mShowTemplate = false;
  // The id is the one row common to both settings of the flag. The four template lists are still
  // filled but give no rows now, and the state pushed at the start appears, its entries directly
  // below the index without a SwitchState segment.
  const std::vector<Row> live = {
      {"StateMachine/id", kInt, 0},
      {"StateMachine/List of states(info)[]", kInt, kScopeRow},
      {"StateMachine/List of states(info)[0]/pitch", kFloat, 0},
      {"StateMachine/List of states(info)[0]/position", kVector, 0},
  };
  EXPECT_EQ(VisitRows(machine), live);
  EXPECT_EQ(EnumerateRows(machine), live);
}

TEST(TableRows, LogicComponentWithAndWithoutMachine) {
  // These are the component's own rows, with nothing from a machine. They are the whole result of
  // the save walk without a machine, and the first part of it once a machine is attached.
  const std::vector<Row> own = Concat(HandleRows("c_Logic/"), {
                                                                  {"c_Logic/mHealth", kInt, 0},
                                                                  {"c_Logic/mShadowEnergy", kFloat, 0},
                                                                  {"c_Logic/stateMachineID", kInt, 0},
                                                                  {"c_Logic/mCamPanFinalPos", kVector, 0},
                                                                  {"c_Logic/mCamDoorPos", kVector, 0},
                                                                  {"c_Logic/mCamDoorOrientation", kVector, 0},
                                                                  {"c_Logic/patrolTime", kFloat, 0},
                                                                  {"c_Logic/idleTime", kFloat, 0},
                                                                  {"c_Logic/moveSpeed", kFloat, 0},
                                                                  {"c_Logic/numOfLocks", kInt, 0},
                                                                  {"c_Logic/doorToUnlock", kString, 0},
                                                                  {"c_Logic/mFinalRotationForLightSwitch", kFloat, 0},
                                                                  {"c_Logic/Types", kString, 0},
                                                              });
  c_Logic logic;
  EXPECT_EQ(VisitRows(logic), own);  // no machine: nothing below "mStateMachine"
  const std::vector<Row> enumerated = EnumerateRows(logic);
  EXPECT_EQ(WithoutScopeRows(enumerated), own);
  // The inspector gives a scope row for mStateMachine even though the pointer is null, so that row
  // does not prove that a machine exists. The save walk has no scope rows and gives no sign of the
  // missing machine.
  EXPECT_EQ(ScopeRowPaths(enumerated),
            (std::vector<std::string>{"c_Logic/ComponentBase", "c_Logic/ComponentBase/id", "c_Logic/mStateMachine"}));

  // The machine's rows follow the component's own, with "c_Logic/mStateMachine" in place of
  // "StateMachine" at the front. Just the list of states is filled, and the empty lists beside it
  // give no length row.
  logic.mStateMachine = new StateMachine();
  logic.mStateMachine->mStateTypes = {1};
  EXPECT_EQ(VisitRows(logic), Concat(own, {{"c_Logic/mStateMachine/id", kInt, 0},
                                           {"c_Logic/mStateMachine/List of states[]", kInt, kScopeRow},
                                           {"c_Logic/mStateMachine/List of states[0]", kString, 0}}));
}

// What a state or node shows depends on whether its class has a table of its own. With one, the
// walk gives the entries of that class alone; without one, it falls back to the table of
// LogicState or LogicStateNode.
TEST(TableRows, StatesAndNodes) {
  // A state without a table of its own lists its nodes through their tables;
  // a node's "mActive" is neither written nor shown.
  PlainState plain;
  // The length row is present because the state starts with one node. No row follows it, since
  // that node's one entry, mActive, is hidden from both walks.
  EXPECT_EQ(VisitRows(plain), (std::vector<Row>{{"LogicState/List of state nodes(info)[]", kInt, kScopeRow}}));
  EXPECT_EQ(EnumerateRows(plain), VisitRows(plain));
  // The new node goes in behind the first one and so has index 1. An index in a path is the
  // position in the vector and not a count of the elements that gave rows: index 0 shows nothing,
  // index 2 is null, and the patrol node still keeps [1], so its rows lead back to the same
  // element.
  auto* patrol = new PatrolNode();
  patrol->path = {Vector3f{1, 0, 0}, Vector3f{2, 0, 0}};
  plain.mNodes.push_back(patrol);
  plain.mNodes.push_back(nullptr);  // a null node is walked as nothing
  const std::vector<Row> withNodes = {
      {"LogicState/List of state nodes(info)[]", kInt, kScopeRow},
      {"LogicState/List of state nodes(info)[1]/point", kInt, 0},
      {"LogicState/List of state nodes(info)[1]/forward", kBool, 0},
      {"LogicState/List of state nodes(info)[1]/path[]", kInt, kScopeRow},
      {"LogicState/List of state nodes(info)[1]/path[0]", kVector, 0},
      {"LogicState/List of state nodes(info)[1]/path[1]", kVector, 0},
  };
  EXPECT_EQ(VisitRows(plain), withNodes);
  EXPECT_EQ(EnumerateRows(plain), withNodes);

  // Walked directly, the node gives no row at all, not even one for its class.
  StartNode start;
  EXPECT_TRUE(VisitRows(start).empty());
  EXPECT_TRUE(EnumerateRows(start).empty());

  // States and nodes with tables of their own have no base entries.
  struct Case {
    // The walks start from property::base, so states and nodes of unrelated classes can share one
    // table of cases. The pointers refer to locals of this test, which must stay alive until the
    // loop below has finished.
    property::base* object;
    std::vector<Row> rows;
  };
  SwitchState sw;
  BGMState bgm;
  UnalertedState unalerted;
  PatrolState patrolState;
  CoweringState cowering;
  AbsorbingState absorbing;
  DoorSwitchState doorSwitch;
  KeyState key;
  CheckpointState checkpoint;
  ShadowSourceState source;
  PatrolNode patrolNode;
  LingeringNode lingering;
  PathfindingNode pathfinding;
  // The objects are freshly built, which matters for two of them. The patrol node also has a path
  // list, but it is empty and gives no row. The SwitchState already holds a node, yet has no row
  // for it because its own table has no node list.
  const std::vector<Case> cases = {
      {&sw, {{"SwitchState/pitch", kFloat, 0}, {"SwitchState/position", kVector, 0}}},
      {&bgm, {{"BGMState/mSwitched", kBool, 0}}},
      {&unalerted, {{"UnalertedState/mCollided", kBool, 0}}},
      {&patrolState, {{"PatrolState/patrolTimer", kFloat, 0}}},
      {&cowering, {{"CoweringState/screamRadius", kFloat, 0}}},
      {&absorbing, {{"AbsorbingState/mAbsorbing", kBool, 0}}},
      {&doorSwitch, {{"DoorSwitchState/mActivated", kBool, 0}}},
      {&key, {{"KeyState/mCollected", kBool, 0}}},
      {&checkpoint, {{"CheckpointState/mActivated", kBool, 0}}},
      {&source, {{"ShadowSourceState/mEnergyRecharge", kFloat, 0}}},
      {&patrolNode, {{"PatrolNode/point", kInt, 0}, {"PatrolNode/forward", kBool, 0}}},
      {&lingering, {{"LingeringNode/timer", kFloat, 0}, {"LingeringNode/idleTime", kFloat, 0}}},
      {&pathfinding, {{"PathfindingNode/goal", kVector, 0}}},
  };
  // None of these tables has a scope or a hidden entry, so both walks must give exactly the same
  // rows.
  for (const Case& c : cases) {
    EXPECT_EQ(VisitRows(*c.object), c.rows);
    EXPECT_EQ(EnumerateRows(*c.object), c.rows);
  }

  // The transition is built from pointers, one to a real state and the others null, but it is
  // walked as three ints. Nothing of the state is followed from here: no "pitch" or "position"
  // appears below mTo or mFrom.
  Transition transition(nullptr, &sw, nullptr, nullptr, 3);
  const std::vector<Row> edge = {
      {"Transition/mTo", kInt, 0}, {"Transition/mFrom", kInt, 0}, {"Transition/mCheckID", kInt, 0}};
  EXPECT_EQ(VisitRows(transition), edge);
  EXPECT_EQ(EnumerateRows(transition), edge);
}

// These components keep their ComponentBase part directly below their own name and have no lists
// and no entries that one of the walks leaves out. That is the condition for using
// ExpectVisitAndEnumerate with the two scopes of ComponentScopes.
TEST(TableRows, ShadowInterfaceSoundAndScriptComponents) {
  c_ShadowStretching shadow;
  ExpectVisitAndEnumerate(shadow,
                          Concat(HandleRows("c_ShadowStretching/"), {{"c_ShadowStretching/mIsActive", kBool, 0},
                                                                     {"c_ShadowStretching/mIsShadow", kBool, 0}}),
                          ComponentScopes("c_ShadowStretching/"));

  // The kind of each row matters as much as its name, since a value of another type is refused
  // when it is set. mChangeTo is kInt while the frame, row and column fields around it are
  // kUnsigned, and both colors are vectors. A new entry has to be added to this list at the
  // position it has in the table.
  c_UI ui;
  ExpectVisitAndEnumerate(ui,
                          Concat(HandleRows("c_UI/"), {
                                                          {"c_UI/hdlr", kUnsigned, 0},
                                                          {"c_UI/display", kBool, 0},
                                                          {"c_UI/ignoreDepth", kBool, 0},
                                                          {"c_UI/offset", kVector, 0},
                                                          {"c_UI/gamma", kBool, 0},
                                                          {"c_UI/drawScale", kVector, 0},
                                                          {"c_UI/timer", kFloat, 0},
                                                          {"c_UI/changeAnimationTimer", kFloat, 0},
                                                          {"c_UI/currIndex", kUnsigned, 0},
                                                          {"c_UI/spriteSheetTextureName", kString, 0},
                                                          {"c_UI/numOfRow", kUnsigned, 0},
                                                          {"c_UI/numOfCol", kUnsigned, 0},
                                                          {"c_UI/refresh", kBool, 0},
                                                          {"c_UI/mUIName", kString, 0},
                                                          {"c_UI/mUIType", kUnsigned, 0},
                                                          {"c_UI/mUIGroup", kUnsigned, 0},
                                                          {"c_UI/message", kString, 0},
                                                          {"c_UI/fontColor", kVector, 0},
                                                          {"c_UI/tintColor", kVector, 0},
                                                          {"c_UI/mAlpha", kFloat, 0},
                                                          {"c_UI/fontName", kString, 0},
                                                          {"c_UI/writeMessage", kBool, 0},
                                                          {"c_UI/scale", kVector, 0},
                                                          {"c_UI/trans", kVector, 0},
                                                          {"c_UI/mStartFrame", kUnsigned, 0},
                                                          {"c_UI/mEndFrame", kUnsigned, 0},
                                                          {"c_UI/mLoop", kBool, 0},
                                                          {"c_UI/mDisplayAfter", kBool, 0},
                                                          {"c_UI/mChangeTo", kInt, 0},
                                                          {"c_UI/mAnimationRate", kFloat, 0},
                                                          {"c_UI/mSlideState", kBool, 0},
                                                          {"c_UI/mSliderActivated", kBool, 0},
                                                          {"c_UI/mStartPosition", kVector, 0},
                                                          {"c_UI/mEndPosition", kVector, 0},
                                                          {"c_UI/mSliderCurrTime", kFloat, 0},
                                                          {"c_UI/mSliderEndTime", kFloat, 0},
                                                      }),
                          ComponentScopes("c_UI/"));

  // The state of playback, such as mPlaySound and mStopLoop, is saved next to the settings; none
  // of these rows is fixed, so they can be edited as well.
  c_Audio audio;
  ExpectVisitAndEnumerate(audio,
                          Concat(HandleRows("c_Audio/"), {{"c_Audio/mFileName", kString, 0},
                                                          {"c_Audio/mLooping", kBool, 0},
                                                          {"c_Audio/mPlaySound", kBool, 0},
                                                          {"c_Audio/mVolume", kFloat, 0},
                                                          {"c_Audio/mStopLoop", kBool, 0},
                                                          {"c_Audio/mIs3D", kBool, 0}}),
                          ComponentScopes("c_Audio/"));

  // The component has a single row of its own, after the handle rows. What is saved is the path of
  // the script, as a string.
  c_Lua lua;
  ExpectVisitAndEnumerate(lua, Concat(HandleRows("c_Lua/"), {{"c_Lua/mLuaFilePath", kString, 0}}),
                          ComponentScopes("c_Lua/"));
}

}  // namespace
}  // namespace tables_test
