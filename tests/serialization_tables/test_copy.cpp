// The copy constructors (the managers' CloneFrom and archetype instances
// use them), each with its class's rule.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "tests/serialization_tables/TableRows.h"
#include "tests/serialization_tables/TestClasses.h"

namespace tables_test {
namespace {

using Values = std::map<std::string, PropertyValue>;

// The map is a snapshot of values keyed by path, which lets Perturb write to the object while it
// loops over what it read earlier.
Values ValuesOf(property::base& object) {
  return Walk(object.GetPropertyTable(), AsTableObject(object), false).values;
}

// The match is made anywhere in the path because the depth of the handle rows varies: c_Logic has
// "c_Logic/ComponentBase/id/type_id", while a box collider has
// "c_AABBCollider/c_Collider/ComponentBase/id/type_id".
bool IsHandleRow(const std::string& path) { return path.find("ComponentBase/id/") != std::string::npos; }

// Moves every settable saved field of the object off its current value.
void Perturb(property::base& object) {
  for (auto& [path, value] : ValuesOf(object)) {
    // Handle rows stay as they are, so a test that needs a non-default handle has to assign id
    // itself after calling Perturb.
    if (IsHandleRow(path) || path.ends_with("[]")) continue;
    PropertyValue changed;
    // Each case must end on a value different from the one it read; otherwise a copy that dropped
    // the field would still match. With the defaults, an int of -1 becomes 2 and a string "NULL"
    // becomes "NULLx".
    switch (value.Index()) {
      case kInt: changed = std::get<int32_t>(value) + 3; break;
      case kBool: changed = !std::get<bool>(value); break;
      case kFloat: changed = std::get<float>(value) + 0.75f; break;
      case kUnsigned: changed = std::get<uint32_t>(value) + 2u; break;
      case kString: changed = std::get<std::string>(value) + "x"; break;
      case kVector: {
        const Vector3f v = std::get<Vector3f>(value);
        // The three steps differ so that swapped components show up: (0, 0, 0) becomes (1, 2, 3).
        changed = Vector3f{v.x + 1, v.y + 2, v.z + 3};
        break;
      }
      // FAIL and ASSERT_TRUE return from the function they stand in, so Perturb has to return
      // void. They end Perturb only; the calling test goes on.
      default: FAIL() << path;
    }
    ASSERT_TRUE(Set(object, path, changed)) << path;
  }
}

// Turning values into text lets whole objects be compared as maps and gives readable failure
// output. Floats are printed with six decimals, so 0.75 reads "0.750000" and comparisons work at
// that precision.
std::string Text(const PropertyValue& value) {
  switch (value.Index()) {
    case kInt: return std::to_string(std::get<int32_t>(value));
    case kBool: return std::get<bool>(value) ? "true" : "false";
    case kFloat: return std::to_string(std::get<float>(value));
    // The suffix keeps kinds apart: unsigned 3 gives "3u" and signed 3 gives "3". The quotes
    // around strings do the same for the string "true" and the bool.
    case kUnsigned: return std::to_string(std::get<uint32_t>(value)) + "u";
    case kString: return '"' + std::get<std::string>(value) + '"';
    case kVector: {
      const Vector3f& v = std::get<Vector3f>(value);
      return "(" + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z) + ")";
    }
    default: return "?";
  }
}

std::map<std::string, std::string> Texts(property::base& object) {
  std::map<std::string, std::string> texts;
  for (const auto& [path, value] : ValuesOf(object)) texts[path] = Text(value);
  return texts;
}

// Each collider kind goes through the same two steps: prepare moves the shared c_Collider fields
// off their defaults, and expectFreshPart demands the defaults back in the copy. The shape fields
// and mAABB are checked per kind, since the rule for them differs.
TEST(Copies, CollidersCopyTheirShapeButStartTheirColliderPartAfresh) {
  c_Rigidbody body;
  c_SphereCollider other;
  auto prepare = [&](c_Collider& c) {
    c.entityID = 7;
    c.id = BaseHandle{9, 4, true};
    c.isEnable = false;
    c.isTrigger = true;
    c.colliderTag = 3;
    c.colliderTagBit = 8;
    c.offset = Vector3f{1, 2, 3};
    c.mRigidbody = &body;
    c.mTriggerIds = {5, 6};
    c.mTriggerEntered = {{5, true}};
    c.mLastExited = &other;
    // The corners at 3 match no collider's default box, so finding them in a copy proves that the
    // box was taken from the source and not left at its starting value.
    c.mAABB = AABB::FromCorners(Vector3f{-3, -3, -3}, Vector3f{3, 3, 3});
  };
  // keepsOffset selects the expected offset: (1, 2, 3) from prepare when the kind carries it over,
  // or the default (0, 0, 0).
  auto expectFreshPart = [](const c_Collider& c, bool keepsOffset) {
    EXPECT_EQ(c.entityID, 0u);
    EXPECT_EQ(c.id.instance_id, 0u);
    EXPECT_FALSE(c.id.type_id_is_set);
    EXPECT_TRUE(c.isEnable);
    EXPECT_FALSE(c.isTrigger);
    EXPECT_EQ(c.colliderTag, 1);
    EXPECT_EQ(c.colliderTagBit, 2);
    EXPECT_EQ(c.offset, keepsOffset ? Vector3f(1, 2, 3) : Vector3f(0, 0, 0));
    EXPECT_EQ(c.mRigidbody, nullptr);
    EXPECT_TRUE(c.mTriggerIds.empty());
    EXPECT_TRUE(c.mTriggerEntered.empty());
    EXPECT_EQ(c.mLastExited, nullptr);
  };

  c_AABBCollider box;
  prepare(box);
  box.mScale = Vector3f{2, 2, 2};
  box.mCentre = Vector3f{5, 0, 0};
  box.mExtents = Vector3f{4, 4, 4};
  box.mRotationAffect90 = true;
  c_AABBCollider boxCopy(box);
  expectFreshPart(boxCopy, true);  // the box kind alone keeps the offset
  EXPECT_EQ(boxCopy.mScale, box.mScale);
  EXPECT_EQ(boxCopy.mCentre, box.mCentre);
  EXPECT_EQ(boxCopy.mExtents, box.mExtents);
  EXPECT_TRUE(boxCopy.mRotationAffect90);
  EXPECT_EQ(boxCopy.mAABB.upper, Vector3f(3, 3, 3));

  c_SphereCollider sphere;
  prepare(sphere);
  sphere.mRadius = 2.0f;
  sphere.mCentre = Vector3f{0, 1, 0};
  c_SphereCollider sphereCopy(sphere);
  expectFreshPart(sphereCopy, false);
  EXPECT_EQ(sphereCopy.mRadius, 2.0f);
  EXPECT_EQ(sphereCopy.mCentre, Vector3f(0, 1, 0));
  EXPECT_EQ(sphereCopy.mAABB.upper, Vector3f(3, 3, 3));

  c_CapsuleCollider capsule;
  prepare(capsule);
  capsule.mHeight = 1.5f;
  capsule.mRadius = 0.5f;
  c_CapsuleCollider capsuleCopy(capsule);
  expectFreshPart(capsuleCopy, false);
  EXPECT_EQ(capsuleCopy.mHeight, 1.5f);
  EXPECT_EQ(capsuleCopy.mRadius, 0.5f);
  EXPECT_EQ(capsuleCopy.mAABB.lower, Vector3f(-3, -3, -3));

  c_PlaneCollider plane;
  prepare(plane);
  plane.mScale = Vector3f{3, 0, 3};
  plane.mAxes[0] = Vector3f{1, 0, 0};
  c_PlaneCollider planeCopy(plane);
  expectFreshPart(planeCopy, false);
  EXPECT_EQ(planeCopy.mScale, Vector3f(3, 0, 3));
  EXPECT_EQ(planeCopy.mAxes[0], Vector3f(1, 0, 0));
  EXPECT_EQ(planeCopy.mAABB.upper, Vector3f(3, 3, 3));

  c_OOBBCollider oriented;
  prepare(oriented);
  oriented.mExtents = Vector3f{2, 3, 4};
  c_OOBBCollider orientedCopy(oriented);
  expectFreshPart(orientedCopy, false);
  EXPECT_EQ(orientedCopy.mExtents, Vector3f(2, 3, 4));
  EXPECT_EQ(orientedCopy.mAABB.upper, Vector3f(0, 0, 0));  // the oriented box's box is not copied
}

TEST(Copies, ADyingColliderIsForgottenAsTheLastExited) {
  c_SphereCollider trigger;
  {
    // The inner block makes this collider die before trigger does. Its destruction has to clear
    // trigger.mLastExited, or the pointer would be left dangling.
    c_CapsuleCollider leaving;
    trigger.mLastExited = &leaving;
  }
  EXPECT_EQ(trigger.mLastExited, nullptr);
}

TEST(Copies, RigidBodyCopiesItsSettingsAndVectors) {
  c_Rigidbody body;
  Perturb(body);
  body.entityID = 4;
  body.id = BaseHandle{10, 2, true};
  c_SphereCollider collider;
  body.mCollider = &collider;
  c_Rigidbody copy(body);
  // The expected texts start as those of the source, and the rows that the copy resets are then
  // overwritten. A row added to the table later is therefore expected to be copied unless it is
  // listed here.
  std::map<std::string, std::string> want = Texts(body);
  for (auto& [path, text] : want) {
    // A fresh handle is {0, 0, false}, so the flag row reads "false" and both number rows read
    // "0u".
    if (IsHandleRow(path)) text = path.ends_with("type_id_is_set") ? "false" : "0u";
  }
  want["c_Rigidbody/mSecondLayerResolve"] = Text(Vector3f{0, 0, 0});  // starts at zero
  EXPECT_EQ(Texts(copy), want);
  EXPECT_EQ(copy.entityID, 0u);
  EXPECT_EQ(copy.mCollider, nullptr);
}

TEST(Copies, LogicCopiesOnlyItsType) {
  c_Logic logic;
  Perturb(logic);
  // This assignment follows Perturb so that the type has a known value whatever Perturb did to the
  // saved rows.
  logic.type = static_cast<int32_t>(LOGIC_TYPES::DOOR);
  logic.mHealth = 5;
  logic.mStunned = true;
  logic.mMaxHiddenFactor = 9.0f;
  logic.killedEnemies.push_back(&logic);
  logic.entityID = 3;
  logic.id = BaseHandle{12, 1, true};
  logic.mStateMachine = new StateMachine();
  c_Logic copy(logic);
  // A new object with nothing but the type set serves as the expected result, which covers every
  // saved row at once. The checks after it repeat key fields and add those outside the table.
  c_Logic fresh;
  fresh.type = logic.type;
  EXPECT_EQ(Texts(copy), Texts(fresh));
  EXPECT_EQ(copy.mHealth, 100);
  EXPECT_EQ(copy.mStateMachine, nullptr);
  EXPECT_FALSE(copy.mStunned);
  EXPECT_EQ(copy.mMaxHiddenFactor, 3.0f);
  EXPECT_TRUE(copy.killedEnemies.empty());
  EXPECT_EQ(copy.entityID, 0u);

  // Clone is the same copy with the new owner.
  std::unique_ptr<ComponentBase> clone(logic.Clone(21));
  // The unique_ptr takes over the bare pointer that Clone returns. The cast is valid because
  // cloning a c_Logic yields a c_Logic.
  auto* cloned = static_cast<c_Logic*>(clone.get());
  EXPECT_EQ(cloned->entityID, 21u);
  // 8 is the value of LOGIC_TYPES::DOOR written out, so renumbering that enumerator makes this
  // check fail.
  EXPECT_EQ(cloned->type, 8);
  EXPECT_EQ(cloned->mHealth, 100);
}

TEST(Copies, ComponentsThatCopyEveryMember) {
  c_ShadowStretching shadow;
  Perturb(shadow);
  // No table row covers the edges or the other members set here, so Perturb cannot reach them and
  // Texts cannot compare them.
  shadow.mEdge = {Vector3f{1, 0, 0}, Vector3f{2, 0, 0}, Vector3f{2, 0, 1}, Vector3f{1, 0, 1}};
  shadow.mPrevEdge = {Vector3f{0, 0, 1}};
  shadow.mShadowEntityId = 8;
  shadow.mFace = 4;
  shadow.mSurfaceDir = Vector3f{1, 0, 0};
  shadow.shadowSwimming = true;
  c_ShadowStretching shadowCopy(shadow);
  EXPECT_EQ(Texts(shadowCopy), Texts(shadow));
  EXPECT_EQ(shadowCopy.mEdge, shadow.mEdge);
  EXPECT_EQ(shadowCopy.mPrevEdge, shadow.mPrevEdge);
  EXPECT_EQ(shadowCopy.mShadowEntityId, 8);
  EXPECT_EQ(shadowCopy.mFace, 4);
  EXPECT_EQ(shadowCopy.mSurfaceDir, Vector3f(1, 0, 0));
  EXPECT_TRUE(shadowCopy.shadowSwimming);

  c_UI ui;
  Perturb(ui);
  ui.mHovered = true;
  ui.mFrameTimer = 0.25f;
  ui.fontIndex = 3;
  c_UI uiCopy(ui);
  EXPECT_EQ(Texts(uiCopy), Texts(ui));
  EXPECT_TRUE(uiCopy.mHovered);
  EXPECT_EQ(uiCopy.mFrameTimer, 0.25f);
  EXPECT_EQ(uiCopy.fontIndex, 3u);
  // The write comes after the copy: the source now reads "ZULLx", while the copy must keep
  // "NULLx", the default "NULL" plus the "x" from Perturb.
  ui.message[0] = 'Z';  // the strings are independent copies
  EXPECT_EQ(uiCopy.message, "NULLx");

  c_Pathfinding path;
  Perturb(path);
  path.req.meshID = 5;
  path.req.result = 1;
  path.req.start = Vector3f{1, 1, 1};
  alignas(16) unsigned char storage[64] = {};
  auto* node = reinterpret_cast<NavNode*>(storage);  // only the reference is copied, never followed
  path.openList = {node};
  path.req.path = {Vector3f{2, 0, 2}, Vector3f{3, 0, 3}};
  c_Pathfinding pathCopy(path);
  EXPECT_EQ(Texts(pathCopy), Texts(path));
  EXPECT_EQ(pathCopy.req.meshID, 5);
  EXPECT_EQ(pathCopy.req.result, 1);
  EXPECT_EQ(pathCopy.req.start, Vector3f(1, 1, 1));
  // The lists hold pointers, so equality means the same node address in both and no copy of the
  // node.
  EXPECT_EQ(pathCopy.openList, path.openList);
  EXPECT_EQ(pathCopy.req.path, path.req.path);
}

TEST(Copies, SoundComponentSharesItsFootstepEntries) {
  int released = 0;
  // A shared_ptr built from nullptr with a deleter still has a use count and still runs the
  // deleter when its last holder goes, so releases can be counted without loading a sound. The
  // counter is declared outside the blocks because the deleter refers to it.
  auto counting = [&released](SoundEntry*) { ++released; };
  {
    c_Audio audio;
    Perturb(audio);
    audio.entityID = 5;
    audio.id = BaseHandle{14, 2, true};
    audio.mCurrentMode = 18;
    audio.mFade = AudioFade{0.0f, 0.75f, 0.5f};
    audio.mWalkingSteps = std::shared_ptr<SoundEntry>(nullptr, counting);
    audio.mRunningSteps = std::shared_ptr<SoundEntry>(nullptr, counting);
    {
      c_Audio copy(audio);  // every member, the component part included
      EXPECT_EQ(Texts(copy), Texts(audio));
      // The owner and the handle are carried over here, unlike in the collider, rigid body and
      // logic copies, where both start afresh.
      EXPECT_EQ(copy.entityID, 5u);
      EXPECT_EQ(copy.id.instance_id, 2u);
      EXPECT_EQ(copy.mCurrentMode, 18);
      EXPECT_EQ(copy.mFade.endVolume, 0.75f);
      EXPECT_EQ(audio.mWalkingSteps.use_count(), 2);
      EXPECT_EQ(audio.mRunningSteps.use_count(), 2);
    }
    EXPECT_EQ(released, 0);  // the source still holds both entries
  }
  // Two entries with one deleter call each make 2. A copy that owned its entries separately would
  // have released something at the end of the inner block.
  EXPECT_EQ(released, 2);  // released once each, by the last holder
}

}  // namespace
}  // namespace tables_test
