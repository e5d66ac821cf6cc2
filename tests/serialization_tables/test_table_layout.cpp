// The tables entry by entry: names, kinds, list entries, flags (for a default
// object) and help texts, in order; lookup of every name; and which class
// answers which table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/serialization_tables/TableRows.h"
#include "tests/serialization_tables/TestClasses.h"

namespace tables_test {
namespace {

// Spells out the expected layout of 34 property tables and compares it with the real ones.
// ExpectedTables builds one row per table, with small helpers adding the shared base entry or a
// common help text. The first test compares each entry by position and evaluates its flags on a
// fresh object, the second looks each name up again, and the third asks objects through a base
// pointer which table they use. Entry order is part of the expectation, so moving an entry in a
// class means moving it here too.
struct EntryLayout {
  std::string name;
  int kind;
  bool list = false;
  uint64_t flags = 0;
  const char* help = nullptr;
};

// One table together with all that is needed to check it. An entry missing on either side shows up
// as a wrong count before any entry is compared.
struct ExpectedTable {
  std::string className;
  // Points to the class's own static table and is never freed here.
  const property::table* table;
  // A default object of the class, for flags computed from the object.
  std::function<std::shared_ptr<void>()> make;
  // In table order, with the base class's scope entry first where there is one.
  std::vector<EntryLayout> entries;
};

// Gives a function that makes the object and not the object itself, so building the expected rows
// constructs no components. T needs a default constructor.
template <typename T>
std::function<std::shared_ptr<void>()> Maker() {
  // A shared_ptr<void> made this way still destroys the object as a T, because the deleter is
  // stored when make_shared creates it. A unique_ptr<void> could not do this.
  return [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
}

// Two bits, 2 and 4. The flags are compared as a whole number, so an entry with just one of them,
// or with an extra one, fails.
constexpr uint64_t kHidden = 6;  // m_isUnsaved | m_isUnlisted

// Puts the entry for the collider base in front of the class's own, so c_PlaneCollider has four
// entries: the scope and its three. The base's entries, such as isTrigger, are not repeated in the
// derived table.
std::vector<EntryLayout> ColliderKind(std::vector<EntryLayout> own) {
  own.insert(own.begin(), EntryLayout{"c_Collider", kScope});
  return own;
}

// Does the same for classes directly below the component base: c_Collider comes to five entries,
// the scope and its four. The list is taken by value, so the insertion changes a private copy.
std::vector<EntryLayout> Component(std::vector<EntryLayout> own) {
  own.insert(own.begin(), EntryLayout{"ComponentBase", kScope});
  return own;
}

// Gives each entry the same help text, for the state and node classes whose entries all carry
// their class name. Just the pointer is stored, so the text must outlive the rows; the callers
// pass literals.
std::vector<EntryLayout> Helped(const char* help, std::vector<EntryLayout> entries) {
  // By reference, since a copy would leave the entries without help.
  for (EntryLayout& e : entries) e.help = help;
  return entries;
}

// The expected layout, class by class. Fields left out of a row mean no list, no flags and no
// help, and those are checked as well. Where a class can't be made without arguments, or another
// class stands in for it, the maker differs from the table: Transition has its own lambda,
// LogicState is checked on a PlainState and LogicStateNode on a StartNode. A new table needs a row
// here and a higher count in the lookup test.
std::vector<ExpectedTable> ExpectedTables() {
  return {
      {"c_Collider", &c_Collider::StaticPropertyTable(), Maker<c_Collider>(),
       Component({{"isEnable", kBool}, {"isTrigger", kBool}, {"colliderTag", kInt}, {"offset", kVector}})},
      {"c_PlaneCollider", &c_PlaneCollider::StaticPropertyTable(), Maker<c_PlaneCollider>(),
       ColliderKind({{"mScale", kVector}, {"mCentre", kVector}, {"mExtents", kVector}})},
      {"c_AABBCollider", &c_AABBCollider::StaticPropertyTable(), Maker<c_AABBCollider>(),
       ColliderKind({{"mScale", kVector}, {"mCentre", kVector}, {"mExtents", kVector}, {"mRotationAffect90", kBool}})},
      {"c_OOBBCollider", &c_OOBBCollider::StaticPropertyTable(), Maker<c_OOBBCollider>(),
       ColliderKind({{"mScale", kVector}, {"mCentre", kVector}, {"mExtents", kVector}})},
      {"c_SphereCollider", &c_SphereCollider::StaticPropertyTable(), Maker<c_SphereCollider>(),
       ColliderKind({{"mRadius", kFloat}, {"mCentre", kVector}})},
      {"c_CapsuleCollider", &c_CapsuleCollider::StaticPropertyTable(), Maker<c_CapsuleCollider>(),
       ColliderKind({{"mHeight", kFloat}, {"mRadius", kFloat}, {"mCentre", kVector}})},
      {"c_Rigidbody", &c_Rigidbody::StaticPropertyTable(), Maker<c_Rigidbody>(),
       Component({{"mMass", kFloat},
                  {"mGravity", kFloat},
                  {"mFriction", kFloat},
                  {"mBounciness", kFloat},
                  {"mMaxSpeed", kFloat},
                  {"mSpeedLimit", kFloat},
                  {"mTotalForce", kVector},
                  {"mVelocity", kVector},
                  {"mAcceleration", kVector},
                  {"mRotationalForce", kVector},
                  {"mRotationalVel", kVector},
                  {"mFuturePos", kVector},
                  {"mIsKinematic", kBool},
                  {"mUseGravity", kBool},
                  {"mHasSpeedLimit", kBool},
                  {"mConstraintRotX", kBool},
                  {"mConstraintRotY", kBool},
                  {"mConstraintRotZ", kBool},
                  {"mConstraintPosX", kBool},
                  {"mConstraintPosY", kBool},
                  {"mConstraintPosZ", kBool},
                  {"mSecondLayerResolve", kVector}})},
      {"NavMesh", &NavMesh::StaticPropertyTable(), Maker<NavMesh>(),
       {{"ID", kInt}, {"offset", kVector}, {"InputPoints", kVector, true}}},
      {"c_Pathfinding", &c_Pathfinding::StaticPropertyTable(), Maker<c_Pathfinding>(),
       Component({{"navmeshID", kInt}, {"req.goal", kVector}})},
      {"StateMachine", &StateMachine::StaticPropertyTable(), Maker<StateMachine>(),
       {{"id", kInt},
        {"List of states", kString, true},
        {"List of state nodes", kScope, true},
        {"List of transitions", kScope, true},
        {"List of transition nodes", kScope, true},
        {"List of states(info)", kScope, true, kHidden}}},
      {"StateNodePrefab", &StateNodePrefab::StaticPropertyTable(), Maker<StateNodePrefab>(),
       {{"Belongs To", kString}, {"Type", kString}}},
      {"TransitionPrefab", &TransitionPrefab::StaticPropertyTable(), Maker<TransitionPrefab>(),
       {{"Start", kString}, {"End", kString}, {"Checker", kString}}},
      {"TransitionNodePrefab", &TransitionNodePrefab::StaticPropertyTable(), Maker<TransitionNodePrefab>(),
       {{"Start", kString}, {"End", kString}, {"Checker", kString}}},
      {"Transition", &Transition::StaticPropertyTable(),
       [] { return std::static_pointer_cast<void>(std::make_shared<Transition>(nullptr, nullptr, nullptr, nullptr, 0)); },
       {{"mTo", kInt}, {"mFrom", kInt}, {"mCheckID", kInt}}},
      {"c_Logic", &c_Logic::StaticPropertyTable(), Maker<c_Logic>(),
       Component({{"mHealth", kInt},
                  {"mShadowEnergy", kFloat},
                  {"stateMachineID", kInt},
                  {"mCamPanFinalPos", kVector},
                  {"mCamDoorPos", kVector},
                  {"mCamDoorOrientation", kVector},
                  {"patrolTime", kFloat},
                  {"idleTime", kFloat},
                  {"moveSpeed", kFloat},
                  {"numOfLocks", kInt},
                  {"doorToUnlock", kString},
                  {"mFinalRotationForLightSwitch", kFloat},
                  {"Types", kString},
                  {"mStateMachine", kScope}})},
      {"c_ShadowStretching", &c_ShadowStretching::StaticPropertyTable(), Maker<c_ShadowStretching>(),
       Component({{"mIsActive", kBool}, {"mIsShadow", kBool}})},
      {"LogicState", &LogicState::StaticPropertyTable(), Maker<PlainState>(),
       {{"List of state nodes(info)", kScope, true}}},
      {"LogicStateNode", &LogicStateNode::StaticPropertyTable(), Maker<StartNode>(), {{"mActive", kBool, false, kHidden}}},
      {"SwitchState", &SwitchState::StaticPropertyTable(), Maker<SwitchState>(),
       Helped("SwitchState", {{"pitch", kFloat}, {"position", kVector}})},
      {"BGMState", &BGMState::StaticPropertyTable(), Maker<BGMState>(), Helped("BGMState", {{"mSwitched", kBool}})},
      {"UnalertedState", &UnalertedState::StaticPropertyTable(), Maker<UnalertedState>(),
       Helped("UnalertedState", {{"mCollided", kBool}})},
      {"PatrolState", &PatrolState::StaticPropertyTable(), Maker<PatrolState>(),
       Helped("PatrolState", {{"patrolTimer", kFloat}})},
      {"CoweringState", &CoweringState::StaticPropertyTable(), Maker<CoweringState>(),
       Helped("CoweringState", {{"screamRadius", kFloat}})},
      {"AbsorbingState", &AbsorbingState::StaticPropertyTable(), Maker<AbsorbingState>(),
       Helped("AbsorbingState", {{"mAbsorbing", kBool}})},
      {"DoorSwitchState", &DoorSwitchState::StaticPropertyTable(), Maker<DoorSwitchState>(),
       Helped("DoorSwitchState", {{"mActivated", kBool}})},
      {"KeyState", &KeyState::StaticPropertyTable(), Maker<KeyState>(), Helped("KeyState", {{"mCollected", kBool}})},
      {"CheckpointState", &CheckpointState::StaticPropertyTable(), Maker<CheckpointState>(),
       Helped("CheckpointState", {{"mActivated", kBool}})},
      {"ShadowSourceState", &ShadowSourceState::StaticPropertyTable(), Maker<ShadowSourceState>(),
       Helped("ShadowSourceState", {{"mEnergyRecharge", kFloat}})},
      {"PatrolNode", &PatrolNode::StaticPropertyTable(), Maker<PatrolNode>(),
       Helped("PatrolNode", {{"point", kInt}, {"forward", kBool}, {"path", kVector, true}})},
      {"LingeringNode", &LingeringNode::StaticPropertyTable(), Maker<LingeringNode>(),
       Helped("LingeringNode", {{"timer", kFloat}, {"idleTime", kFloat}})},
      {"PathfindingNode", &PathfindingNode::StaticPropertyTable(), Maker<PathfindingNode>(),
       Helped("PathfindingNode", {{"goal", kVector}})},
      {"c_UI", &c_UI::StaticPropertyTable(), Maker<c_UI>(),
       Component({{"hdlr", kUnsigned},
                  {"display", kBool},
                  {"ignoreDepth", kBool},
                  {"offset", kVector},
                  {"gamma", kBool},
                  {"drawScale", kVector},
                  {"timer", kFloat},
                  {"changeAnimationTimer", kFloat},
                  {"currIndex", kUnsigned},
                  {"spriteSheetTextureName", kString},
                  {"numOfRow", kUnsigned},
                  {"numOfCol", kUnsigned},
                  {"refresh", kBool},
                  {"mUIName", kString},
                  {"mUIType", kUnsigned},
                  {"mUIGroup", kUnsigned},
                  {"message", kString},
                  {"fontColor", kVector},
                  {"tintColor", kVector},
                  {"mAlpha", kFloat},
                  {"fontName", kString},
                  {"writeMessage", kBool},
                  {"scale", kVector},
                  {"trans", kVector},
                  {"mStartFrame", kUnsigned},
                  {"mEndFrame", kUnsigned},
                  {"mLoop", kBool},
                  {"mDisplayAfter", kBool},
                  {"mChangeTo", kInt},
                  {"mAnimationRate", kFloat},
                  {"mSlideState", kBool},
                  {"mSliderActivated", kBool},
                  {"mStartPosition", kVector},
                  {"mEndPosition", kVector},
                  {"mSliderCurrTime", kFloat},
                  {"mSliderEndTime", kFloat}})},
      {"c_Audio", &c_Audio::StaticPropertyTable(), Maker<c_Audio>(),
       Component({{"mFileName", kString},
                  {"mLooping", kBool},
                  {"mPlaySound", kBool},
                  {"mVolume", kFloat},
                  {"mStopLoop", kBool},
                  {"mIs3D", kBool}})},
      {"c_Lua", &c_Lua::StaticPropertyTable(), Maker<c_Lua>(), Component({{"mLuaFilePath", kString}})},
  };
}

// The order of the checks matters: name and count are settled first, because the later lines read
// through the pointer and index by position.
TEST(TableLayout, EveryEntryHasItsNameKindFlagsAndHelpInOrder) {
  for (const ExpectedTable& expected : ExpectedTables()) {
    SCOPED_TRACE(expected.className);
    const property::table& table = *expected.table;
    // A std::string must not be built from null, so the test stops here if the table has no name.
    ASSERT_NE(table.ClassName(), nullptr);
    EXPECT_EQ(std::string(table.ClassName()), expected.className);
    // The stored hash must come from the same function that hashes a name for a lookup, or the
    // class could not be found by its name.
    EXPECT_EQ(table.ClassNameHash(), property::HashName(expected.className));
    // Stops on a difference, because the loop indexes the real table with positions from the
    // expected one.
    ASSERT_EQ(table.Count(), expected.entries.size());
    // The lookup has four slots per entry: 20 for the five entries of c_Collider and 4 for the
    // single entry of LogicState.
    EXPECT_EQ(table.Lookup().size(), 4 * expected.entries.size());
    // Made once per table and kept alive through the loop, since the flags are evaluated on it.
    std::shared_ptr<void> object = expected.make();
    for (size_t i = 0; i < expected.entries.size(); ++i) {
      const EntryLayout& want = expected.entries[i];
      // Entries and names are two arrays that run in parallel: position i in both describes the
      // same property.
      const PropertyEntry& entry = table.Entries()[i];
      const PropertyName& name = table.Names()[i];
      SCOPED_TRACE(want.name);
      // Compared at a fixed position, so two entries that changed places fail even though both
      // names still exist.
      EXPECT_EQ(name.m_Name, want.name);
      // The hash is stored beside the name and is worked out again here, so a stored value that no
      // longer fits its name is found.
      EXPECT_EQ(name.m_Hash, property::HashName(want.name));
      EXPECT_EQ(entry.Kind(), want.kind);
      EXPECT_EQ(entry.IsList(), want.list);
      // Flags may depend on the state of the object, so they are worked out for a default one. An
      // entry with no expected flags must give exactly 0.
      EXPECT_EQ(property::table::EvaluateFlags(entry, object.get()).Bits(), want.flags);
      if (want.help) {
        ASSERT_NE(name.m_pHelp, nullptr);
        // Compares the characters and not the pointers, since equal literals may lie at different
        // addresses.
        EXPECT_STREQ(name.m_pHelp, want.help);
      } else {
        // An entry without help must hold null; an empty text would fail.
        EXPECT_EQ(name.m_pHelp, nullptr);
      }
      // None of the tables sets an edit style, so giving one to an entry means changing this line.
      EXPECT_FALSE(name.m_EditStyle.has_value());
    }
  }
}

// Takes each name from the real table and sends it through the lookup, which must lead back to the
// entry it came from.
TEST(TableLayout, EveryNameFindsItsOwnEntryAndNoTwoNamesShareAHash) {
  size_t tables = 0;
  for (const ExpectedTable& expected : ExpectedTables()) {
    SCOPED_TRACE(expected.className);
    const property::table& table = *expected.table;
    // New for each table, because names need to differ just within one: "offset" is in c_Collider,
    // NavMesh and c_UI.
    std::set<uint32_t> hashes;
    for (size_t i = 0; i < table.Count(); ++i) {
      const std::string_view name = table.Names()[i].m_Name;
      // A false second means that an earlier name of this table has the same hash, either by
      // repetition or by collision.
      EXPECT_TRUE(hashes.insert(property::HashName(name)).second) << "hash shared by " << name;
      // Compares addresses, so finding some other entry of the same kind does not pass.
      EXPECT_EQ(table.FindEntry(name), &table.Entries()[i]) << name;
    }
    ++tables;
  }
  // Guards the list itself: a row dropped from ExpectedTables would otherwise go unnoticed, as the
  // loops would just do less.
  EXPECT_EQ(tables, 34u);
}

// Which class answers which table, also through a property::base pointer.
TEST(TableLayout, EachClassAnswersItsTable) {
  // Pairs a way to make an object with the table it must answer. The object is held by its base,
  // so the answer has to come from a virtual call.
  struct Case {
    std::function<std::unique_ptr<property::base>()> make;
    const property::table* table;
  };
  // Each lambda below returns a unique_ptr to a different class. Wrapping them in one
  // std::function type converts the result to the base pointer, so they can share a vector.
  auto make = [](auto factory) { return std::function<std::unique_ptr<property::base>()>(factory); };
  // Covers the tables above except those of StateNodePrefab, TransitionPrefab and
  // TransitionNodePrefab. PlainState and StartNode answer the tables of LogicState and
  // LogicStateNode, which shows that a class without a table of its own answers the inherited one.
  const std::vector<Case> cases = {
      {make([] { return std::make_unique<c_Collider>(); }), &c_Collider::StaticPropertyTable()},
      {make([] { return std::make_unique<c_PlaneCollider>(); }), &c_PlaneCollider::StaticPropertyTable()},
      {make([] { return std::make_unique<c_AABBCollider>(); }), &c_AABBCollider::StaticPropertyTable()},
      {make([] { return std::make_unique<c_OOBBCollider>(); }), &c_OOBBCollider::StaticPropertyTable()},
      {make([] { return std::make_unique<c_SphereCollider>(); }), &c_SphereCollider::StaticPropertyTable()},
      {make([] { return std::make_unique<c_CapsuleCollider>(); }), &c_CapsuleCollider::StaticPropertyTable()},
      {make([] { return std::make_unique<c_Rigidbody>(); }), &c_Rigidbody::StaticPropertyTable()},
      {make([] { return std::make_unique<NavMesh>(); }), &NavMesh::StaticPropertyTable()},
      {make([] { return std::make_unique<c_Pathfinding>(); }), &c_Pathfinding::StaticPropertyTable()},
      {make([] { return std::make_unique<StateMachine>(); }), &StateMachine::StaticPropertyTable()},
      {make([] { return std::make_unique<Transition>(nullptr, nullptr, nullptr, nullptr, 0); }),
       &Transition::StaticPropertyTable()},
      {make([] { return std::make_unique<c_Logic>(); }), &c_Logic::StaticPropertyTable()},
      {make([] { return std::make_unique<c_ShadowStretching>(); }), &c_ShadowStretching::StaticPropertyTable()},
      {make([] { return std::make_unique<PlainState>(); }), &LogicState::StaticPropertyTable()},
      {make([] { return std::make_unique<StartNode>(); }), &LogicStateNode::StaticPropertyTable()},
      {make([] { return std::make_unique<SwitchState>(); }), &SwitchState::StaticPropertyTable()},
      {make([] { return std::make_unique<BGMState>(); }), &BGMState::StaticPropertyTable()},
      {make([] { return std::make_unique<UnalertedState>(); }), &UnalertedState::StaticPropertyTable()},
      {make([] { return std::make_unique<PatrolState>(); }), &PatrolState::StaticPropertyTable()},
      {make([] { return std::make_unique<CoweringState>(); }), &CoweringState::StaticPropertyTable()},
      {make([] { return std::make_unique<AbsorbingState>(); }), &AbsorbingState::StaticPropertyTable()},
      {make([] { return std::make_unique<DoorSwitchState>(); }), &DoorSwitchState::StaticPropertyTable()},
      {make([] { return std::make_unique<KeyState>(); }), &KeyState::StaticPropertyTable()},
      {make([] { return std::make_unique<CheckpointState>(); }), &CheckpointState::StaticPropertyTable()},
      {make([] { return std::make_unique<ShadowSourceState>(); }), &ShadowSourceState::StaticPropertyTable()},
      {make([] { return std::make_unique<PatrolNode>(); }), &PatrolNode::StaticPropertyTable()},
      {make([] { return std::make_unique<LingeringNode>(); }), &LingeringNode::StaticPropertyTable()},
      {make([] { return std::make_unique<PathfindingNode>(); }), &PathfindingNode::StaticPropertyTable()},
      {make([] { return std::make_unique<c_UI>(); }), &c_UI::StaticPropertyTable()},
      {make([] { return std::make_unique<c_Audio>(); }), &c_Audio::StaticPropertyTable()},
      {make([] { return std::make_unique<c_Lua>(); }), &c_Lua::StaticPropertyTable()},
  };
  for (const Case& c : cases) {
    std::unique_ptr<property::base> object = c.make();
    // Compares addresses, so an equal copy of the table would not do. A class that forgot to
    // override the call would answer its base's table and fail here.
    EXPECT_EQ(&object->GetPropertyTable(), c.table) << c.table->ClassName();
  }
  // A component's table reference names its class.
  c_SphereCollider sphere;
  // Taken from a class two levels below the component base, so a reference fixed at the base or at
  // c_Collider would carry the wrong name.
  const TableRef ref = sphere.GetTableRef();
  EXPECT_STREQ(ref.mClassName, "c_SphereCollider");
  // The address must be that of the whole object, because the table's entries are applied to this
  // untyped pointer. A pointer to a base part could differ from it.
  EXPECT_EQ(ref.mObject, static_cast<void*>(&sphere));
}

}  // namespace
}  // namespace tables_test
