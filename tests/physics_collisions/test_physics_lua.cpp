// The physics names of scripts: the usertypes with their bases, "new" and
// fields, and the six getters, which look their argument up as the
// component's instance id (rounded, nil when there is no such id).
#include <gtest/gtest.h>

#include <string>

#include "Engine/Lua/LuaState.h"
#include "Engine/Lua/s_Lua.h"
#include "tests/physics_collisions/CollisionFixture.h"

namespace {
using namespace collision_test;

class PhysicsLua : public CollisionTest {
 protected:
  LuaState& lua() { return *g_s_Lua->GetState(); }
  // The chunk's first result as text, or "error: ..." when it failed.
  std::string Run(const std::string& code) {
    const LuaCallResult r = lua().RunString(code, "=test");
    if (!r.ok) return "error: " + r.error;
    return r.resultText.value_or("<none>");
  }
};

TEST_F(PhysicsLua, AScriptReachesEveryPhysicsName) {
  // Entities 0 to 2 carry no physics: instance ids and entity ids differ.
  for (int i = 0; i < 3; ++i) Make("Plain" + std::to_string(i), 0, Vector3f{}, Body::None);
  Thing player = Make("Player", component_type::CapsuleCollider, Vector3f{0, 1, 0});
  Thing gate = Make("Gate", component_type::AABBCollider, Vector3f{0, 1, 0}, Body::None);
  gate.collider->isTrigger = true;
  Thing door = Make("Door", component_type::OOBBCollider, Vector3f{5, 0, 0}, Body::None);
  Thing ball = Make("Ball", component_type::SphereCollider, Vector3f{9, 0, 0}, Body::None);
  Thing ground = Make("Ground", component_type::PlaneCollider, Vector3f{0, -3, 0}, Body::None);
  Step();  // the player stands in the gate
  ASSERT_EQ(gate.collider->fGetTriggerCollisions("Player"), player.entity);

  const std::string result = Run(R"(
    local out = {}
    local function put(v) out[#out + 1] = tostring(v) end
    local body = Getc_Rigidbody(0)
    body.mMass = 3
    body.mGravity = 5
    body.mFriction = 0.25
    body.mBounciness = 0.75
    body.mMaxSpeed = 7
    body.mSpeedLimit = 2
    body.mHasSpeedLimit = true
    body.mUseGravity = false
    body.mIsKinematic = true
    body.mTotalForce = Vector3f.new(1, 2, 3)
    body.mVelocity = Vector3f.new(4, 5, 6)
    body.mAcceleration = Vector3f.new(7, 8, 9)
    body.mRotationalForce = Vector3f.new(1, 0, 0)
    body.mRotationalVel = Vector3f.new(0, 1, 0)
    body.mFuturePos = Vector3f.new(0, 0, 1)
    put(body.mVelocity.y)
    body:fResetMovement()
    put(body.mVelocity.y)
    put(body.mFuturePos.z)

    local gate = Getc_AABBCollider(0)
    put(gate.isTrigger)
    put(gate:fGetTriggerCollisions("Player"):fGetName())
    put(gate:fGetTriggerCollisions("Nobody"))
    gate.mScale = Vector3f.new(2, 2, 2)
    gate.mRotationAffect90 = true
    put(gate.mExtents.x)
    put(gate.mCentre.y)

    local capsule = Getc_CapsuleCollider(0)
    put(capsule.isEnable)
    capsule.isEnable = false
    put(capsule:fGetTriggerCollisions("Gate"))

    local door = Getc_OOBBCollider(0)
    door.mScale = Vector3f.new(1, 3, 1)
    put(door.mCentre.x)
    put(door.mExtents.y)

    local ball = Getc_SphereCollider(0)
    ball.mRadius = 0.5
    put(ball.mCentre.x)

    local ground = Getc_PlaneCollider(0)
    ground.mScale = Vector3f.new(4, 0, 4)
    ground.isTrigger = true
    put(ground.mCentre.y)
    put(ground.mExtents.z)

    -- Instances the script owns, attached to nothing.
    local own = c_Rigidbody.new()
    own.mMass = 9
    put(own.mMass)
    put(c_Collider.new().isEnable)
    put(c_PlaneCollider.new().mExtents.x)
    put(c_AABBCollider.new().mRotationAffect90)
    put(c_OOBBCollider.new().mScale.z)
    put(c_SphereCollider.new().mRadius)
    put(c_CapsuleCollider.new().isTrigger)
    return table.concat(out, " ")
  )");
  EXPECT_EQ(result,
            "5.0 0.0 1.0 true Player nil 1.0 1.0 true nil 5.0 1.0 9.0 -3.0 1.0 9.0 true 1.0 false 1.0 1.0 false");

  const c_Rigidbody& body = *player.body;
  EXPECT_EQ(body.mMass, 3.0f);
  EXPECT_EQ(body.mGravity, 5.0f);
  EXPECT_EQ(body.mFriction, 0.25f);
  EXPECT_EQ(body.mBounciness, 0.75f);
  EXPECT_EQ(body.mMaxSpeed, 7.0f);
  EXPECT_EQ(body.mSpeedLimit, 2.0f);
  EXPECT_TRUE(body.mHasSpeedLimit);
  EXPECT_FALSE(body.mUseGravity);
  EXPECT_TRUE(body.mIsKinematic);
  EXPECT_EQ(body.mTotalForce, Vector3f(0, 0, 0));
  EXPECT_EQ(body.mVelocity, Vector3f(0, 0, 0));
  EXPECT_EQ(body.mAcceleration, Vector3f(0, 0, 0));
  EXPECT_EQ(body.mRotationalForce, Vector3f(1, 0, 0));
  EXPECT_EQ(body.mRotationalVel, Vector3f(0, 1, 0));
  EXPECT_EQ(body.mFuturePos, Vector3f(0, 0, 1));
  EXPECT_EQ(gate.box()->mScale, Vector3f(2, 2, 2));
  EXPECT_TRUE(gate.box()->mRotationAffect90);
  EXPECT_FALSE(player.collider->isEnable);
  EXPECT_EQ(door.As<c_OOBBCollider>()->mScale, Vector3f(1, 3, 1));
  EXPECT_EQ(ball.As<c_SphereCollider>()->mRadius, 0.5f);
  EXPECT_EQ(ground.As<c_PlaneCollider>()->mScale, Vector3f(4, 0, 4));
  EXPECT_TRUE(ground.collider->isTrigger);
  // What the script made is the script's: the managers hold only the five
  // colliders and one body made here.
  EXPECT_EQ(physics().rigidbodyManager.Size(), 1u);
  EXPECT_EQ(physics().aabbColliderManager.Size(), 1u);
  EXPECT_EQ(physics().planeColliderManager.Size(), 1u);
  // The next update takes the new sizes.
  Step(1.0f / 60.0f, false);
  EXPECT_EQ(gate.box()->mExtents, Vector3f(2, 2, 2));
}

TEST_F(PhysicsLua, GettersTakeInstanceIdsRoundedHalfAwayFromZero) {
  // Four bodies on entities 3 to 6; mass = 10 + instance id.
  for (int i = 0; i < 3; ++i) Make("Plain" + std::to_string(i), 0, Vector3f{}, Body::None);
  for (int i = 0; i < 4; ++i) {
    Thing t = Make("Body" + std::to_string(i), component_type::SphereCollider, Vector3f{}, Body::Dynamic);
    ASSERT_EQ(t.body->id.instance_id, static_cast<uint32_t>(i));
    ASSERT_EQ(t.entity->mID, static_cast<uint32_t>(i + 3));
    t.body->mMass = 10.0f + static_cast<float>(i);
  }
  struct Row {
    const char* argument;
    const char* want;  // the mass of the body found, or nil
  };
  const Row rows[] = {
      {"0", "10.0"},
      {"3", "13.0"},
      {"4", "nil"},  // entity 4 has body 1, but ids are instance ids
      {"1.0", "11.0"},
      {"1.4", "11.0"},
      {"1.5", "12.0"},
      {"2.5", "13.0"},
      {"2.4999999", "12.0"},
      {"-0.4", "10.0"},
      {"-0.5", "nil"},
      {"-1", "nil"},
      {"0/0", "nil"},
      {"math.huge", "nil"},
      {"-math.huge", "nil"},
      {"4294967295", "nil"},
      {"4294967296", "nil"},
      {"2^53", "nil"},
      {"1e300", "nil"},
      {"math.mininteger", "nil"},
  };
  for (const Row& row : rows) {
    const std::string code =
        std::string("local b = Getc_Rigidbody(") + row.argument + ") return b and b.mMass or 'nil'";
    EXPECT_EQ(Run(code), row.want) << row.argument;
  }
  // Every getter answers by its own manager's ids.
  EXPECT_EQ(Run("return tostring(Getc_SphereCollider(3) ~= nil)"), "true");
  for (const char* getter : {"Getc_PlaneCollider", "Getc_AABBCollider", "Getc_OOBBCollider",
                             "Getc_CapsuleCollider"}) {
    EXPECT_EQ(Run(std::string("return tostring(") + getter + "(0))"), "nil") << getter;
  }
  // Not a number: an error, not a lookup.
  EXPECT_NE(Run("return Getc_Rigidbody({})").rfind("error: ", 0), std::string::npos);
}

// A script holds a collider and a body; their entity is destroyed. The held
// values read nil and refuse writes, and nothing freed is touched.
TEST_F(PhysicsLua, HeldComponentsOfADestroyedEntityReadNil) {
  Thing crate = Make("Crate", component_type::AABBCollider, Vector3f{});
  ASSERT_EQ(Run("box = Getc_AABBCollider(0) body = Getc_Rigidbody(0) return box.mExtents.x"), "1.0");
  factory().QueueEntityDestroy(crate.entity->mID, crate.entity);
  factory().Update();
  ASSERT_EQ(physics().aabbColliderManager.Size(), 0u);
  // A newcomer under the same instance ids is not taken for the old one.
  Thing other = Make("Other", component_type::AABBCollider, Vector3f{});
  other.box()->mScale = Vector3f{4, 4, 4};
  EXPECT_EQ(Run("return tostring(box == nil or box.mExtents == nil)"), "true");
  EXPECT_EQ(Run("return tostring(body == nil or body.mMass == nil)"), "true");
  EXPECT_EQ(Run("box.isEnable = false").rfind("error: ", 0), 0u);
  EXPECT_EQ(Run("body:fResetMovement()").rfind("error: ", 0), 0u);
  EXPECT_TRUE(other.collider->isEnable);
  // Fetched again, the getter finds the newcomer.
  EXPECT_EQ(Run("return Getc_AABBCollider(0).mScale.x"), "4.0");
}

}  // namespace
