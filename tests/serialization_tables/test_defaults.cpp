// The defaults of a new object of every class: each saved row of the save
// walk against one table of class, path and default, and the members that no
// table reaches checked directly.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Logic/s_Logic.h"
#include "tests/serialization_tables/TableRows.h"
#include "tests/serialization_tables/TestClasses.h"

namespace tables_test {
namespace {

// One expected row: the path as the walk spells it, and the default. The kind of the value counts
// as well as its number, which is why integers are written as int32_t{0} or uint32_t{0} to match
// the type of the field.
struct Default {
  std::string path;
  PropertyValue value;
};

Vector3f V(float x, float y, float z) { return Vector3f{x, y, z}; }

// The prefix is joined on as it stands and must end in a slash: "c_UI/" gives
// "c_UI/ComponentBase/id/instance_id". These three rows belong to every component, while states,
// nodes, NavMesh and StateMachine have none of them.
std::vector<Default> Handle(const std::string& prefix) {
  return {{prefix + "ComponentBase/id/instance_id", uint32_t{0}},
          {prefix + "ComponentBase/id/type_id", uint32_t{0}},
          {prefix + "ComponentBase/id/type_id_is_set", false}};
}

// The first list is taken by value so that it can be extended and returned without touching the
// caller's. Order plays no part in the result, because the test looks rows up by path.
std::vector<Default> With(std::vector<Default> a, const std::vector<Default>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Builds the seven rows that a concrete collider inherits, four from c_Collider and three from its
// handle. For "c_SphereCollider" the first part of each path is "c_SphereCollider/c_Collider/".
// The entry for c_Collider itself is spelled out separately, since its paths begin directly with
// "c_Collider/".
std::vector<Default> ColliderPart(const std::string& cls) {
  const std::string p = cls + "/c_Collider/";
  return With(Handle(p), {{p + "isEnable", true}, {p + "isTrigger", false}, {p + "colliderTag", int32_t{1}},
                          {p + "offset", V(0, 0, 0)}});
}

// Pairs a class with its expected rows. It holds a factory and not an object because the entries
// are copied out of an initializer list, and a unique_ptr cannot be copied.
struct ClassDefaults {
  std::function<std::unique_ptr<property::base>()> make;
  std::vector<Default> rows;
};

// Works for any class that derives from property::base and can be built without arguments. The
// lambda returns a unique_ptr<T>, which std::function converts to the base pointer on each call.
template <typename T>
std::function<std::unique_ptr<property::base>()> New() {
  return [] { return std::make_unique<T>(); };
}

// Each entry must list the complete set of saved rows of its class, inherited ones included.
// c_SphereCollider, for example, needs 9: seven from ColliderPart plus mRadius and mCentre. When a
// class gains or loses a saved row, or a default changes, its entry here has to change too, or the
// test below fails.
std::vector<ClassDefaults> AllDefaults() {
  return {
      {New<c_Collider>(), With(Handle("c_Collider/"), {{"c_Collider/isEnable", true},
                                                       {"c_Collider/isTrigger", false},
                                                       {"c_Collider/colliderTag", int32_t{1}},
                                                       {"c_Collider/offset", V(0, 0, 0)}})},
      {New<c_PlaneCollider>(), With(ColliderPart("c_PlaneCollider"), {{"c_PlaneCollider/mScale", V(1, 0, 1)},
                                                                      {"c_PlaneCollider/mCentre", V(0, 0, 0)},
                                                                      {"c_PlaneCollider/mExtents", V(1, 0, 1)}})},
      {New<c_AABBCollider>(), With(ColliderPart("c_AABBCollider"), {{"c_AABBCollider/mScale", V(1, 1, 1)},
                                                                    {"c_AABBCollider/mCentre", V(0, 0, 0)},
                                                                    {"c_AABBCollider/mExtents", V(1, 1, 1)},
                                                                    {"c_AABBCollider/mRotationAffect90", false}})},
      {New<c_OOBBCollider>(), With(ColliderPart("c_OOBBCollider"), {{"c_OOBBCollider/mScale", V(1, 1, 1)},
                                                                    {"c_OOBBCollider/mCentre", V(0, 0, 0)},
                                                                    {"c_OOBBCollider/mExtents", V(1, 1, 1)}})},
      {New<c_SphereCollider>(), With(ColliderPart("c_SphereCollider"), {{"c_SphereCollider/mRadius", 1.0f},
                                                                        {"c_SphereCollider/mCentre", V(0, 0, 0)}})},
      {New<c_CapsuleCollider>(), With(ColliderPart("c_CapsuleCollider"), {{"c_CapsuleCollider/mHeight", 1.0f},
                                                                          {"c_CapsuleCollider/mRadius", 1.0f},
                                                                          {"c_CapsuleCollider/mCentre", V(0, 0, 0)}})},
      {New<c_Rigidbody>(), With(Handle("c_Rigidbody/"), {
                                                            {"c_Rigidbody/mMass", 1.0f},
                                                            {"c_Rigidbody/mGravity", 9.8f},
                                                            {"c_Rigidbody/mFriction", 0.0f},
                                                            {"c_Rigidbody/mBounciness", 0.5f},
                                                            {"c_Rigidbody/mMaxSpeed", std::bit_cast<float>(0x49742400u)},
                                                            {"c_Rigidbody/mSpeedLimit", 0.0f},
                                                            {"c_Rigidbody/mTotalForce", V(0, 0, 0)},
                                                            {"c_Rigidbody/mVelocity", V(0, 0, 0)},
                                                            {"c_Rigidbody/mAcceleration", V(0, 0, 0)},
                                                            {"c_Rigidbody/mRotationalForce", V(0, 0, 0)},
                                                            {"c_Rigidbody/mRotationalVel", V(0, 0, 0)},
                                                            {"c_Rigidbody/mFuturePos", V(0, 0, 0)},
                                                            {"c_Rigidbody/mIsKinematic", false},
                                                            {"c_Rigidbody/mUseGravity", false},
                                                            {"c_Rigidbody/mHasSpeedLimit", false},
                                                            {"c_Rigidbody/mConstraintRotX", false},
                                                            {"c_Rigidbody/mConstraintRotY", false},
                                                            {"c_Rigidbody/mConstraintRotZ", false},
                                                            {"c_Rigidbody/mConstraintPosX", false},
                                                            {"c_Rigidbody/mConstraintPosY", false},
                                                            {"c_Rigidbody/mConstraintPosZ", false},
                                                            {"c_Rigidbody/mSecondLayerResolve", V(0, 0, 0)},
                                                        })},
      {New<NavMesh>(), {{"NavMesh/ID", int32_t{0}}, {"NavMesh/offset", V(0.5f, 0.5f, 0.5f)}}},
      {New<c_Pathfinding>(),
       With(Handle("c_Pathfinding/"), {{"c_Pathfinding/navmeshID", int32_t{0}}, {"c_Pathfinding/req.goal", V(0, 0, 0)}})},
      {New<StateMachine>(), {{"StateMachine/id", int32_t{0}}}},
      {New<c_Logic>(), With(Handle("c_Logic/"), {
                                                    {"c_Logic/mHealth", int32_t{100}},
                                                    {"c_Logic/mShadowEnergy", 100.0f},
                                                    {"c_Logic/stateMachineID", int32_t{0}},
                                                    {"c_Logic/mCamPanFinalPos", V(0, 0, 0)},
                                                    {"c_Logic/mCamDoorPos", V(0, 0, 0)},
                                                    {"c_Logic/mCamDoorOrientation", V(0, 0, 0)},
                                                    {"c_Logic/patrolTime", 6.0f},
                                                    {"c_Logic/idleTime", 2.0f},
                                                    {"c_Logic/moveSpeed", 2.5f},
                                                    {"c_Logic/numOfLocks", int32_t{1}},
                                                    {"c_Logic/doorToUnlock", std::string("Door")},
                                                    {"c_Logic/mFinalRotationForLightSwitch", 270.0f},
                                                    {"c_Logic/Types", std::string("NONE")},
                                                })},
      {New<c_ShadowStretching>(), With(Handle("c_ShadowStretching/"), {{"c_ShadowStretching/mIsActive", false},
                                                                       {"c_ShadowStretching/mIsShadow", false}})},
      {New<SwitchState>(), {{"SwitchState/pitch", 0.0f}, {"SwitchState/position", V(0, 0, 0)}}},
      {New<BGMState>(), {{"BGMState/mSwitched", false}}},
      {New<UnalertedState>(), {{"UnalertedState/mCollided", false}}},
      {New<PatrolState>(), {{"PatrolState/patrolTimer", 6.0f}}},
      {New<CoweringState>(), {{"CoweringState/screamRadius", 20.0f}}},
      {New<AbsorbingState>(), {{"AbsorbingState/mAbsorbing", false}}},
      {New<DoorSwitchState>(), {{"DoorSwitchState/mActivated", false}}},
      {New<KeyState>(), {{"KeyState/mCollected", false}}},
      {New<CheckpointState>(), {{"CheckpointState/mActivated", false}}},
      {New<ShadowSourceState>(), {{"ShadowSourceState/mEnergyRecharge", 100.0f}}},
      {New<PatrolNode>(), {{"PatrolNode/point", int32_t{0}}, {"PatrolNode/forward", false}}},
      {New<LingeringNode>(), {{"LingeringNode/timer", 0.0f}, {"LingeringNode/idleTime", 0.0f}}},
      {New<PathfindingNode>(), {{"PathfindingNode/goal", V(0, 0, 0)}}},
      {New<c_UI>(), With(Handle("c_UI/"), {
                                              {"c_UI/hdlr", uint32_t{0}},
                                              {"c_UI/display", false},
                                              {"c_UI/ignoreDepth", true},
                                              {"c_UI/offset", V(0, 0, 0)},
                                              {"c_UI/gamma", false},
                                              {"c_UI/drawScale", V(0, 0, 0)},
                                              {"c_UI/timer", 0.0f},
                                              {"c_UI/changeAnimationTimer", 1.0f},
                                              {"c_UI/currIndex", uint32_t{0}},
                                              {"c_UI/spriteSheetTextureName", std::string("Assets/Textures/TEMP.dds")},
                                              {"c_UI/numOfRow", uint32_t{1}},
                                              {"c_UI/numOfCol", uint32_t{1}},
                                              {"c_UI/refresh", false},
                                              {"c_UI/mUIName", std::string(" ")},
                                              {"c_UI/mUIType", uint32_t{0}},
                                              {"c_UI/mUIGroup", uint32_t{0}},
                                              {"c_UI/message", std::string("NULL")},
                                              {"c_UI/fontColor", V(0, 0, 0)},
                                              {"c_UI/tintColor", V(1, 1, 1)},
                                              {"c_UI/mAlpha", 1.0f},
                                              {"c_UI/fontName", std::string("Assets/Fonts/AdobeGothicStd-Bold.otf")},
                                              {"c_UI/writeMessage", true},
                                              {"c_UI/scale", V(1, 1, 1)},
                                              {"c_UI/trans", V(0, 0, 0)},
                                              {"c_UI/mStartFrame", uint32_t{0}},
                                              {"c_UI/mEndFrame", uint32_t{0}},
                                              {"c_UI/mLoop", false},
                                              {"c_UI/mDisplayAfter", false},
                                              {"c_UI/mChangeTo", int32_t{-1}},
                                              {"c_UI/mAnimationRate", std::bit_cast<float>(0x3c83126fu)},
                                              {"c_UI/mSlideState", false},
                                              {"c_UI/mSliderActivated", false},
                                              {"c_UI/mStartPosition", V(0, 0, 0)},
                                              {"c_UI/mEndPosition", V(0, 0, 0)},
                                              {"c_UI/mSliderCurrTime", 0.0f},
                                              {"c_UI/mSliderEndTime", 1.0f},
                                          })},
      {New<c_Audio>(), With(Handle("c_Audio/"), {{"c_Audio/mFileName", std::string("pupwhimper.wav")},
                                                 {"c_Audio/mLooping", false},
                                                 {"c_Audio/mPlaySound", false},
                                                 {"c_Audio/mVolume", 1.0f},
                                                 {"c_Audio/mStopLoop", false},
                                                 {"c_Audio/mIs3D", false}})},
      {New<c_Lua>(), With(Handle("c_Lua/"), {{"c_Lua/mLuaFilePath", std::string("")}})},
  };
}

// Equal kind and value; floats bit for bit.
bool SameBits(const PropertyValue& a, const PropertyValue& b) {
  // The kinds are compared first, so int32_t 0 and uint32_t 0 count as different. This check also
  // lets the cases below call std::get on both values, which would throw if they held different
  // alternatives.
  if (a.Index() != b.Index()) return false;
  switch (a.Index()) {
    case kInt: return std::get<int32_t>(a) == std::get<int32_t>(b);
    case kBool: return std::get<bool>(a) == std::get<bool>(b);
    // Comparing the bits is stricter than == in one way and looser in another: 0.0f and -0.0f
    // differ here, while two NaNs with the same bits match.
    case kFloat: return std::bit_cast<uint32_t>(std::get<float>(a)) == std::bit_cast<uint32_t>(std::get<float>(b));
    case kUnsigned: return std::get<uint32_t>(a) == std::get<uint32_t>(b);
    case kString: return std::get<std::string>(a) == std::get<std::string>(b);
    case kVector: {
      const Vector3f& u = std::get<Vector3f>(a);
      const Vector3f& v = std::get<Vector3f>(b);
      // The vector goes through the same bit test per component, so (0, -0.0f, 0) does not pass
      // for (0, 0, 0).
      return std::bit_cast<uint32_t>(u.x) == std::bit_cast<uint32_t>(v.x) &&
             std::bit_cast<uint32_t>(u.y) == std::bit_cast<uint32_t>(v.y) &&
             std::bit_cast<uint32_t>(u.z) == std::bit_cast<uint32_t>(v.z);
    }
    default: return false;
  }
}

// Every saved row of a new object has the default of the table, and the
// table has no row the object does not write.
TEST(Defaults, EverySavedRowOfANewObjectHasItsDefault) {
  // A new object is built for each class, so no class sees values left behind by another.
  for (const ClassDefaults& c : AllDefaults()) {
    std::unique_ptr<property::base> object = c.make();
    const property::table& table = object->GetPropertyTable();
    // The class name is attached to every failure in this pass of the loop; without it a size
    // mismatch would show two numbers and not say which class they belong to.
    SCOPED_TRACE(table.ClassName());
    const Walked walked = Walk(table, AsTableObject(*object), false);
    // Together with the lookups below, equal sizes prove that the two sets of rows are the same:
    // if every listed path is found and the counts agree, the object can have no further row. This
    // relies on no path being listed twice. A mismatch ends the whole test, so the classes after
    // it are not checked in that run.
    ASSERT_EQ(walked.values.size(), c.rows.size());
    for (const Default& d : c.rows) {
      auto found = walked.values.find(d.path);
      // This has to be a fatal check, because the iterator is dereferenced on the next line. The
      // value check is not fatal, so one run reports every wrong default of a class.
      ASSERT_NE(found, walked.values.end()) << d.path;
      EXPECT_TRUE(SameBits(found->second, d.value)) << d.path;
    }
  }
}

// These members have no row in the save walk, so a changed default would go unnoticed by the test
// above. A new member without a table row needs its own line here.
TEST(Defaults, MembersNoTableReaches) {
  // The box stands in for the shared collider members; the other kinds are checked for their
  // bounds and, in two cases, their axes.
  c_AABBCollider box;
  // The bit goes with the default tag: tag 1 pairs with 2, which is 1 << 1, just as the copy test
  // pairs tag 3 with 8.
  EXPECT_EQ(box.colliderTagBit, 2);
  EXPECT_EQ(box.mRigidbody, nullptr);
  EXPECT_TRUE(box.mTriggerIds.empty());
  EXPECT_TRUE(box.mTriggerEntered.empty());
  EXPECT_EQ(box.mLastExited, nullptr);
  EXPECT_EQ(box.mAxes[0], V(1, 0, 0));
  EXPECT_EQ(box.mAxes[2], V(0, 0, 1));
  EXPECT_EQ(box.mAABB.lower, V(-1, -1, -1));
  EXPECT_EQ(box.mAABB.upper, V(1, 1, 1));
  // The box runs from -1 to 1 on each axis, so its sides are 2 and its surface is 2 * (2*2 + 2*2 +
  // 2*2) = 24.
  EXPECT_EQ(box.mAABB.surfaceArea, 24.0f);
  c_SphereCollider sphere;
  EXPECT_EQ(sphere.mAABB.upper, V(1, 1, 1));
  EXPECT_EQ(sphere.mAABB.surfaceArea, 24.0f);
  c_CapsuleCollider capsule;
  EXPECT_EQ(capsule.mAABB.lower, V(-1, -2, -1));
  EXPECT_EQ(capsule.mAABB.upper, V(1, 2, 1));
  // The bounds give sides of 2, 4 and 2, so the surface is 2 * (2*4 + 4*2 + 2*2) = 40.
  EXPECT_EQ(capsule.mAABB.surfaceArea, 40.0f);
  c_OOBBCollider oriented;
  c_PlaneCollider plane;
  // Both addresses are cast to the base pointer because the elements of a braced list in a
  // range-for must share one type.
  for (const c_Collider* flat : {static_cast<const c_Collider*>(&oriented), static_cast<const c_Collider*>(&plane)}) {
    // These two kinds start with an empty box at the origin even though their default mExtents are
    // not zero, so mAABB does not describe the shape of a newly built one.
    EXPECT_EQ(flat->mAABB.upper, V(0, 0, 0));
    EXPECT_EQ(flat->mAABB.surfaceArea, 0.0f);
  }
  // The axes of these kinds start at zero as well, unlike those of c_AABBCollider, which start as
  // unit vectors. Code that projects onto them needs them filled in first.
  EXPECT_EQ(oriented.mAxes[0], V(0, 0, 0));
  EXPECT_EQ(plane.mAxes[1], V(0, 0, 0));
  c_Collider base;
  EXPECT_EQ(base.GetType(), component_type::None);
  EXPECT_EQ(base.fGetName(), "");
  // The base class can be built but not duplicated through its virtual functions: Clone and New
  // both give null. Code that clones through a c_Collider pointer gets an object only if the
  // concrete kind overrides them.
  EXPECT_EQ(base.Clone(3), nullptr);
  EXPECT_EQ(base.New(), nullptr);

  c_Rigidbody body;
  EXPECT_EQ(body.mCollider, nullptr);

  c_Logic logic;
  // Type 0 is the number beside the saved row "c_Logic/Types", which reads "NONE" for a new
  // object.
  EXPECT_EQ(logic.type, 0);
  EXPECT_FALSE(logic.dialogueHackPreventTeleport);
  EXPECT_FALSE(logic.mChangeState);
  EXPECT_EQ(logic.mUnseenTime, 0.0f);
  EXPECT_EQ(logic.mHiddenFactor, 0.0f);
  EXPECT_EQ(logic.mPrevHiddenFactor, 0.0f);
  // The copy test expects the same 3.0f after setting 9.0f on the source, so a change to this
  // default has to be made in both places.
  EXPECT_EQ(logic.mMaxHiddenFactor, 3.0f);
  EXPECT_FALSE(logic.mLightSwitchRequest);
  EXPECT_FALSE(logic.mStunned);
  EXPECT_FALSE(logic.mLockPlayerMovement);
  // This flag starts true while the other flags checked in this group start false, so zeroing the
  // whole object would not give a correct new one.
  EXPECT_TRUE(logic.mAlertVoiceReady);
  EXPECT_FALSE(logic.mSwimming);
  EXPECT_EQ(logic.mMoveState, nullptr);
  EXPECT_FALSE(logic.mAbsorbTarget.IsSet());
  EXPECT_FALSE(logic.mDoorEntity.IsSet());
  EXPECT_FALSE(logic.mLightSwitch.IsSet());
  // A new c_Logic has no state machine, even though its saved stateMachineID is already 0. The
  // number alone does not show that a machine is attached.
  EXPECT_EQ(logic.mStateMachine, nullptr);
  // The maximum equals the default of the saved mShadowEnergy, 100, so the energy starts full.
  EXPECT_EQ(logic.mMaxShadowEnergy, 100.0f);
  EXPECT_FALSE(logic.mChased);
  EXPECT_EQ(logic.mStateTimer, 1.0f);
  EXPECT_EQ(logic.mViewAngle, 0.0f);
  EXPECT_EQ(logic.mViewDistance, 0.0f);
  EXPECT_TRUE(logic.killedEnemies.empty());
  EXPECT_TRUE(logic.door_switch_key_list.empty());

  c_ShadowStretching shadow;
  EXPECT_EQ(shadow.mSurfaceLift, 0.001f);
  EXPECT_FALSE(shadow.shadowSwimming);
  EXPECT_FALSE(shadow.mIsClimbingWall);
  EXPECT_TRUE(shadow.mEdge.empty());
  EXPECT_TRUE(shadow.mPrevEdge.empty());
  EXPECT_EQ(shadow.mShadowEntityId, 0);
  EXPECT_FALSE(shadow.mSurface.IsSet());
  // The direction starts as a unit vector along negative y and not as zero, so it has a usable
  // length from the beginning.
  EXPECT_EQ(shadow.mSurfaceDir, V(0, -1, 0));
  EXPECT_EQ(shadow.mFace, 0);

  NavMesh mesh;
  EXPECT_EQ(mesh.showDebug, 0);
  EXPECT_TRUE(mesh.InputPoints.empty());

  c_Pathfinding path;
  EXPECT_TRUE(path.openList.empty());
  EXPECT_TRUE(path.closedList.empty());
  EXPECT_EQ(path.req.start, V(0, 0, 0));
  EXPECT_TRUE(path.req.path.empty());
  // The request's mesh number is separate from the saved navmeshID, which starts at 0. Only the
  // request uses -1 for having no mesh.
  EXPECT_EQ(path.req.meshID, -1);  // no logic system, so no mesh
  // Mesh() answers null in this state, so its callers have to check the result before using it.
  EXPECT_EQ(path.Mesh(), nullptr);
  EXPECT_EQ(path.req.result, 2);
  EXPECT_EQ(path.req.heuristic, 3);
  EXPECT_EQ(path.req.weight, 1.0f);

  c_UI ui;
  EXPECT_FALSE(ui.mHovered);
  EXPECT_FALSE(ui.mPressed);
  EXPECT_FALSE(ui.mHoverSoundPlayed);
  EXPECT_EQ(ui.mFrameTimer, 0.0f);
  EXPECT_FALSE(ui.mAttachedEntity.IsSet());
  EXPECT_EQ(ui.fontIndex, 0u);

  c_Audio audio;
  EXPECT_EQ(audio.mCurrentMode, 0);
  EXPECT_EQ(audio.mPosition, V(0, 0, 0));
  EXPECT_TRUE(audio.mChannel.IsNull());
  // Both footstep entries are empty shared pointers at first. Copies of the component share
  // whatever is put there later, as the copy test shows.
  EXPECT_EQ(audio.mWalkingSteps, nullptr);
  EXPECT_EQ(audio.mRunningSteps, nullptr);
  EXPECT_EQ(audio.mDSPClock, 0u);
  EXPECT_EQ(audio.mSampleRate, 0);
  EXPECT_EQ(audio.mFade.startVolume, 0.0f);
  EXPECT_EQ(audio.mFade.endVolume, 0.0f);
  EXPECT_EQ(audio.mFade.duration, 0.0f);

  c_Lua lua;
  EXPECT_FALSE(lua.mError);

  // Every component starts with owner 0 and handle {0, 0, false}.
  for (const ComponentBase* c : std::initializer_list<const ComponentBase*>{&box, &body, &logic, &shadow, &path,
                                                                            &ui, &audio, &lua}) {
    // The owner has no row in the save walk, so this is where its default is pinned. The handle
    // fields are saved as well, and their rows in Handle above have to agree with the values here.
    EXPECT_EQ(c->entityID, 0u);
    EXPECT_EQ(c->id.type_id, 0u);
    EXPECT_EQ(c->id.instance_id, 0u);
    EXPECT_FALSE(c->id.type_id_is_set);
  }
}

// Covers what the constructors build when they are given an owner, whereas the table of defaults
// above creates each state and node without one.
TEST(Defaults, StatesNodesAndMachines) {
  c_Logic owner;
  // 9 is chosen to differ from the default patrol time of 6. A PatrolState built without an owner
  // also starts its timer at 6, so only another number can show that the value really comes from
  // the owner.
  owner.patrolTime = 9.0f;
  PlainState state(&owner);
  EXPECT_EQ(state.mParent, &owner);
  EXPECT_TRUE(state.mActive);
  EXPECT_EQ(state.mStateType, 0);
  // The five flags share one check, which fails as soon as any of them is true.
  EXPECT_FALSE(state.mMoveUp || state.mMoveDown || state.mMoveLeft || state.mMoveRight || state.mFToggle);
  // The size check is fatal because the lines after it read element 0. PlainState adds no nodes of
  // its own, so the single start node comes from the LogicState constructor.
  ASSERT_EQ(state.mNodes.size(), 1u);
  EXPECT_EQ(state.mCurrentNode, state.mNodes[0]);
  // The class of a node and its mNodeType number are separate facts, so both are checked: the cast
  // proves the class, and the comparison further down proves the number.
  EXPECT_NE(dynamic_cast<StartNode*>(state.mNodes[0]), nullptr);
  EXPECT_EQ(state.mNodes[0]->mOwner, &owner);
  EXPECT_EQ(state.mNodes[0]->mNodeType, static_cast<int32_t>(NODE_TYPE::STARTNODE));
  // The state itself starts active but its node does not, so being the current node does not imply
  // being active.
  EXPECT_FALSE(state.mNodes[0]->mActive);
  EXPECT_TRUE(state.mNodeTransitions.empty());

  // A guard at its post starts with a second start node (current), then a
  // pathfinding, a lingering and a patrol node.
  UnalertedState post(&owner);
  // The five nodes are the one that LogicState adds, as seen with PlainState, followed by four
  // from UnalertedState itself. Node positions are fixed by this order, so inserting a node
  // earlier shifts every index used below.
  ASSERT_EQ(post.mNodes.size(), 5u);
  EXPECT_NE(dynamic_cast<StartNode*>(post.mNodes[0]), nullptr);
  EXPECT_NE(dynamic_cast<StartNode*>(post.mNodes[1]), nullptr);
  EXPECT_NE(dynamic_cast<PathfindingNode*>(post.mNodes[2]), nullptr);
  EXPECT_NE(dynamic_cast<LingeringNode*>(post.mNodes[3]), nullptr);
  EXPECT_NE(dynamic_cast<PatrolNode*>(post.mNodes[4]), nullptr);
  // The current node is the second start node, at index 1; the one at index 0 from the base
  // constructor is in the list but is not the starting point.
  EXPECT_EQ(post.mCurrentNode, post.mNodes[1]);
  // Every node must share the owner of its state, including the one added by the base constructor.
  for (LogicStateNode* node : post.mNodes) EXPECT_EQ(node->mOwner, &owner);
  EXPECT_EQ(post.mNodes[2]->mNodeType, static_cast<int32_t>(NODE_TYPE::PATHFINDINGNODE));
  EXPECT_EQ(post.mNodes[3]->mNodeType, static_cast<int32_t>(NODE_TYPE::LINGERINGNODE));
  EXPECT_EQ(post.mNodes[4]->mNodeType, static_cast<int32_t>(NODE_TYPE::PATROLNODE));

  // A walker's leg timer starts at its owner's patrol time.
  EXPECT_EQ(PatrolState(&owner).patrolTimer, 9.0f);

  // A new machine is empty: it has no owner, no current state, and no states or transitions.
  StateMachine machine;
  EXPECT_TRUE(machine.mShowTemplate);
  EXPECT_EQ(machine.mOwner, nullptr);
  EXPECT_EQ(machine.mCurrentState, nullptr);
  EXPECT_TRUE(machine.mStateList.empty());
  EXPECT_TRUE(machine.mTransitions.empty());
  EXPECT_TRUE(machine.mStateTypes.empty());

  SwitchState to;
  // The two states get different numbers, 4 and 1, and neither is the default 0. The mFrom and mTo
  // checks below can therefore tell which state each number was read from.
  to.mStateType = 4;
  PlainState from;
  from.mStateType = 1;
  int calls = 0;
  // A null source stands for any state. The checker captures calls by reference and counts its
  // runs, so calls has to outlive the transition.
  Transition anyState(nullptr, &to, [&] { return ++calls > 0; }, &owner, 2);
  EXPECT_EQ(anyState.mFromState, nullptr);
  EXPECT_EQ(anyState.mToState, &to);
  // With no source the number is 0, which is also the mStateType of a new state. Only a null
  // mFromState tells the two cases apart.
  EXPECT_EQ(anyState.mFrom, 0);
  EXPECT_EQ(anyState.mTo, 4);
  EXPECT_EQ(anyState.mCheckID, 2);
  EXPECT_EQ(anyState.mOwner, &owner);
  EXPECT_TRUE(anyState.mChecker());
  // The count is 1 after the single call above, which proves that building the transition stores
  // the checker without running it.
  EXPECT_EQ(calls, 1);
  // With a real source, mFrom is read from that state and becomes 1. The null checker is kept as
  // an empty one, so a caller has to test mChecker before calling it.
  Transition fromStart(&from, &to, nullptr, &owner, 9);
  EXPECT_EQ(fromStart.mFrom, 1);
  EXPECT_FALSE(fromStart.mChecker);
}

}  // namespace
}  // namespace tables_test
