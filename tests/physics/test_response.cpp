// How a body answers its contacts (hand-made with AddContact) and its
// forces: Integrate and ResolveContacts, checked against the formulas.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/PhysicsFixture.h"

namespace {
using namespace physics_test;

const float kPull = std::bit_cast<float>(0xbe2b020cu);  // -0.167
const float kEps = std::bit_cast<float>(0x3727c5acu);   // 0.00001
const float kDamp = std::bit_cast<float>(0x3f7d70a4u);  // 0.99
const float g = 9.8f;

// Which collider a hand-made contact names.
enum class Other { None, Box, Plane, Gone };

struct HandContact {
  Vector3f correction;
  Other other = Other::Box;
};

void ExpectNear(const Vector3f& got, const Vector3f& want, float tolerance, const char* what) {
  if (tolerance == 0.0f) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.z, want.z) << what;
  } else {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
  }
}

class Response : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // A static unit box at the origin, and a static plane far below.
    box = Make("Box", component_type::AABBCollider, Vector3f{0, 0, 0}, Body::None);
    plane = Make("Ground", component_type::PlaneCollider, Vector3f{0, -50, 0}, Body::None);
    physics().UpdateColliders();
  }

  // A body with a collider of the given type at `at`, its collider centred
  // there, with the contacts added (resolved position = at + correction).
  Thing Body(int colliderType, const std::string& name, Vector3f at, const std::vector<HandContact>& contacts) {
    Thing t = Make(name, colliderType, at);
    if (colliderType == component_type::CapsuleCollider) {
      t.capsule()->mHeight = 1.0f;
      t.capsule()->mRadius = 0.5f;
    }
    t.collider->Update();
    t.body->mFuturePos = at;
    for (const HandContact& c : contacts) {
      const c_Collider* other = nullptr;
      if (c.other == Other::Box || c.other == Other::Gone) other = box.collider;
      if (c.other == Other::Plane) other = plane.collider;
      t.body->AddContact(at + c.correction, c.correction, other, nullptr, Vector3f{});
    }
    return t;
  }

  void Forget(Thing& t) {
    factory().QueueEntityDestroy(t.entity->mID, t.entity);
    factory().Update();
  }

  Thing box, plane;
};

TEST_F(Response, ResolveContacts) {
  struct Row {
    const char* what;
    int kind;
    const char* name;
    Vector3f at;
    Vector3f velocity;
    Vector3f acceleration;
    std::vector<HandContact> contacts;
    Vector3f wantVelocity;
    Vector3f wantAcceleration;
    Vector3f wantPosition;
  };
  const int kBox = component_type::AABBCollider;
  const int kCapsule = component_type::CapsuleCollider;
  const Vector3f up{0, 0.25f, 0};
  const Vector3f eps{0, kEps, 0};
  const Vector3f onTop{0, 2.5f, 0};     // capsule standing on the box
  const Vector3f pastEdge{1.5f, 2.5f, 0};  // above the box's height, beside it
  const Row rows[] = {
      // Landing slowly: the bounce (0.35) is below gravity / 24.5 = 0.4 and is dropped.
      {"flat stop", kBox, "Crate", {0, 1, 0}, {0, -0.7f, 0}, {}, {{up}}, {0, 0, 0}, {}, {0, 1.25f, 0}},
      {"bounce", kBox, "Crate", {0, 1, 0}, {0, -2, 0}, {}, {{up}}, {0, 1, 0}, {}, {0, 1.25f, 0}},
      {"slides on", kBox, "Crate", {0, 1, 0}, {3, -0.7f, 0}, {}, {{up}}, {3, 0, 0}, {}, {0, 1.25f, 0}},
      // Moving away from the surface contributes nothing; a box then loses its vertical speed.
      {"separating", kBox, "Crate", {0, 1, 0}, {0, 2, 0}, {}, {{up}}, {0, 0, 0}, {}, {0, 1.25f, 0}},
      // Each approaching contact gives its surface velocity plus bounce; they add up.
      {"wall and floor", kBox, "Crate", {0, 1, 0}, {-1, -1, 0}, {}, {{up}, {{0.5f, 0, 0}}}, {-0.5f, -0.5f, 0}, {},
       {0.5f, 1.25f, 0}},
      // Two tiles under one body: both corrections and both velocities count in full.
      {"two floor tiles", kBox, "Crate", {0, 1, 0}, {0, -2, 0}, {}, {{up}, {up}}, {0, 2, 0}, {}, {0, 1.5f, 0}},
      // A zero normal moves the body but gives no velocity.
      {"zero normal", kBox, "Crate", {0, 1, 0}, {0, -1, 0}, {}, {{{0, 0, 0}}}, {0, 0, 0}, {}, {0, 1, 0}},
      // The player standing on the box: held at height 0.
      {"player at rest on a box", kCapsule, "Player", onTop, {0, 0, 0}, {}, {{eps}}, {0, 0, 0}, {},
       onTop + eps},
      {"player walking on a box", kCapsule, "Player", onTop, {1, -0.5f, 0}, {}, {{eps}}, {1, 0, 0}, {},
       onTop + eps},
      // Beside the box at its height: pulled down at once.
      {"player past the edge", kCapsule, "Player", pastEdge, {0, 0, 0}, {}, {{eps}}, {0, kPull * g, 0},
       {0, -g, 0}, pastEdge + eps},
      {"enemy past the edge", kCapsule, "EnemyGuard", pastEdge, {1, 0, 0}, {}, {{eps}}, {1, kPull * g, 0},
       {0, -g, 0}, pastEdge + eps},
      {"enemy beside the box", kCapsule, "Enemy", {2.2f, 0, 0}, {1, 0, 0}, {}, {{eps}}, {1, kPull * g, 0}, {},
       Vector3f{2.2f, 0, 0} + eps},
      {"enemy under the box", kCapsule, "Enemy", {0, -3, 0}, {1, 0, 0}, {}, {{eps}}, {1, kPull * g, 0}, {0, -g, 0},
       Vector3f{0, -3, 0} + eps},
      // Only names beginning exactly with "Enemy" (or "Player") take the rule.
      {"not an enemy name", kCapsule, "Enem", pastEdge, {1, 0, 0}, {}, {{eps}}, {1, 0, 0}, {}, pastEdge + eps},
      {"lower-case enemy", kCapsule, "enemyGuard", pastEdge, {1, 0, 0}, {}, {{eps}}, {1, 0, 0}, {},
       pastEdge + eps},
      // A player without a capsule: a box's rule (vertical speed 0), no ground rule.
      {"player without a capsule", kBox, "Player", pastEdge, {0, 0, 0}, {0, 3, 0}, {{eps}}, {0, 0, 0}, {0, 3, 0},
       pastEdge + eps},
      // On a plane: vertical speed and acceleration 0.
      {"player on a plane", kCapsule, "Player", {0, -49, 0}, {1, -2, 0}, {0, -g, 0}, {{{0, 0, 0}, Other::Plane}},
       {1, 0, 0}, {0, 0, 0}, {0, -49, 0}},
      // A contact whose collider is gone is passed over by the rule.
      {"player, box gone", kCapsule, "Player", pastEdge, {0, 0, 0}, {}, {{eps, Other::Gone}}, {0, 0, 0}, {},
       pastEdge + eps},
      // Without contacts: moving on every axis with no force drops the acceleration.
      {"no contacts, moving", kBox, "Crate", {0, 1, 0}, {1, 1, 1}, {5, 5, 5}, {}, {1, 1, 1}, {0, 0, 0}, {0, 1, 0}},
      {"no contacts, one axis still", kBox, "Crate", {0, 1, 0}, {1, 0, 1}, {5, 5, 5}, {}, {1, 0, 1}, {5, 5, 5},
       {0, 1, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Thing t = Body(row.kind, row.name, row.at, row.contacts);
    t.body->mVelocity = row.velocity;
    t.body->mAcceleration = row.acceleration;
    const bool gone = !row.contacts.empty() && row.contacts[0].other == Other::Gone;
    Thing ghost;
    if (gone) {
      // Re-point the contact at a box that is then destroyed.
      ghost = Make("Ghost", component_type::AABBCollider, Vector3f{1.5f, 0, 0}, Body::None);
      t.body->mContacts[0].mOtherCollider = ghost.collider;
      Forget(ghost);
      ASSERT_EQ(t.body->mContacts[0].mOtherCollider.Get(), nullptr);
    }
    t.body->ResolveContacts();
    ExpectNear(t.body->mVelocity, row.wantVelocity, 0.0f, "velocity");
    ExpectNear(t.body->mAcceleration, row.wantAcceleration, 0.0f, "acceleration");
    ExpectNear(t.pos(), row.wantPosition, 0.0f, "position");
    EXPECT_EQ(t.body->mTotalForce, Vector3f(0, 0, 0));
    Forget(t);
  }
}

TEST_F(Response, Integrate) {
  const float s = 0.01f;
  struct Row {
    const char* what;
    float mass;
    bool gravity;
    float friction;
    Vector3f velocity;
    std::vector<Vector3f> corrections;
    Vector3f want;
    float tolerance;
  };
  const double sq3 = std::sqrt(3.0);
  // Slope force of a single normal (1, 1, 1)/sqrt 3: d = (1/3, -2/3, 1/3),
  // force d * (2g/3).
  const double slope = g * 2.0 / 9.0;
  const Vector3f slopeV{float(slope * s * 0.99), float(-2 * slope * s * 0.99), float(slope * s * 0.99)};
  // Friction off a flat floor and off that slope, with friction 0.5.
  const double kFlat = g * 0.5 * s * s * 0.99;
  const double kSlope = g * (1.0 / sq3) * 0.5 * s * s * 0.99;
  const double slopeLen = std::sqrt(6.0) * slope * s * 0.99;
  auto less = [](Vector3f v, double k, double len) {
    return Vector3f{float(v.x - k * v.x / len), float(v.y - k * v.y / len), float(v.z - k * v.z / len)};
  };
  const Row rows[] = {
      {"free fall", 1, true, 0, {0, 0, 0}, {}, {0, -g * s * kDamp, 0}, 0},
      {"free fall, mass 4", 4, true, 0, {0, 0, 0}, {}, {0, -g * s * kDamp, 0}, 0},
      {"free fall, mass 0", 0, true, 0, {0, 0, 0}, {}, {0, float(-g * s * 0.99), 0}, 1e-6f},
      {"no gravity", 1, false, 0, {1, 2, 3}, {}, {1, 2, 3}, 0},
      // On a level floor: no gravity, and no friction while the vertical speed is exactly 0.
      {"flat, sliding", 1, true, 0.5f, {1, 0, 1}, {{0, 0.5f, 0}}, {1, 0, 1}, 0},
      {"flat friction", 1, true, 0.5f, {1, 1, 1}, {{0, 0.5f, 0}}, less({1, 1, 1}, kFlat, sq3), 1e-7f},
      {"friction stops", 1, true, 10, {1e-4f, 1e-4f, 1e-4f}, {{0, 0.5f, 0}}, {0, 0, 0}, 0},
      // Normal sums with a zero component give neither gravity nor slope force.
      {"wall only", 1, true, 0.5f, {0, 0, 0}, {{0.5f, 0, 0}}, {0, 0, 0}, 0},
      {"ceiling only", 1, true, 0.5f, {0, 0, 0}, {{0, -0.5f, 0}}, {0, 0, 0}, 0},
      {"slope", 1, true, 0, {0, 0, 0}, {{1, 1, 1}}, slopeV, 1e-7f},
      {"slope, mass 0", 0, true, 0, {0, 0, 0}, {{1, 1, 1}}, slopeV * 100.0f, 1e-5f},
      {"slope friction", 1, true, 0.5f, {0, 0, 0}, {{1, 1, 1}}, less(slopeV, kSlope, slopeLen), 1e-7f},
      // A level contact ends the scan; one before it still pushes.
      {"flat first", 1, true, 0, {0, 0, 0}, {{0, 1, 0}, {1, 1, 1}}, {0, 0, 0}, 0},
      {"slope, then flat", 1, true, 0, {0, 0, 0}, {{1, 1, 1}, {0, 1, 0}}, slopeV, 1e-7f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Thing t = Make("Crate", component_type::AABBCollider, Vector3f{0, 0, 0});
    t.body->mMass = row.mass;
    t.body->mUseGravity = row.gravity;
    t.body->mFriction = row.friction;
    t.body->mVelocity = row.velocity;
    for (const Vector3f& c : row.corrections) t.body->AddContact(c, c, nullptr, nullptr, Vector3f{});
    t.body->Integrate(s);
    ExpectNear(t.body->mVelocity, row.want, row.tolerance, "velocity");
    EXPECT_TRUE(t.body->mContacts.empty());
    Forget(t);
  }
}

TEST_F(Response, SpeedLimitLocksAndTheFuturePosition) {
  Thing t = Make("Crate", component_type::AABBCollider, Vector3f{1, 1, 1});
  t.body->mHasSpeedLimit = true;
  t.body->mSpeedLimit = 5;
  t.body->mVelocity = Vector3f{0.1f, -20, 0};
  t.body->Integrate(0.01f);
  // The test reads the whole speed, the cap only the horizontal part.
  EXPECT_EQ(t.body->mVelocity, Vector3f(5, -20, 0));
  t.body->mVelocity = Vector3f{3, 0, 4};
  t.body->Integrate(0.01f);
  EXPECT_EQ(t.body->mVelocity, Vector3f(3, 0, 4));  // exactly at the limit
  t.body->mVelocity = Vector3f{0, 9, 0};
  t.body->Integrate(0.01f);
  EXPECT_EQ(t.body->mVelocity, Vector3f(0, 9, 0));  // no horizontal part to cap

  t.body->mHasSpeedLimit = false;
  t.body->mConstraintPosX = true;
  t.body->mConstraintPosZ = true;
  t.body->mVelocity = Vector3f{1, 2, 3};
  t.body->Integrate(0.5f);
  EXPECT_EQ(t.body->mVelocity, Vector3f(0, 2, 0));
  EXPECT_EQ(t.body->mFuturePos, Vector3f(1, 2, 1));
  EXPECT_EQ(t.pos(), Vector3f(1, 1, 1));  // Integrate moves nothing yet
}

TEST_F(Response, ForcesAddUpAlongTheirDirections) {
  Thing t = Make("Crate", component_type::AABBCollider, Vector3f{0, 0, 0});
  t.body->AddForce(Vector3f{0, 0, 2}, 3);
  EXPECT_EQ(t.body->mTotalForce, Vector3f(0, 0, 3));
  t.body->AddForce(Vector3f{0, 0, 0}, 3);
  t.body->AddForce(Vector3f{1e-30f, 0, 0}, 3);  // too short to have a direction
  EXPECT_EQ(t.body->mTotalForce, Vector3f(0, 0, 3));
  t.transform->mRotation = Vector3f{0, 90, 0};
  t.transform->Update();
  t.body->AddForwardForce(2);  // facing +X
  EXPECT_NEAR(t.body->mTotalForce.x, 2.0f, 1e-6f);
  EXPECT_NEAR(t.body->mTotalForce.z, 3.0f, 1e-6f);
  t.body->mVelocity = Vector3f{1, 1, 1};
  t.body->mAcceleration = Vector3f{1, 1, 1};
  t.body->mFuturePos = Vector3f{4, 4, 4};
  t.body->mSecondLayerResolve = Vector3f{2, 2, 2};
  t.body->fResetMovement();
  EXPECT_EQ(t.body->mTotalForce, Vector3f(0, 0, 0));
  EXPECT_EQ(t.body->mVelocity, Vector3f(0, 0, 0));
  EXPECT_EQ(t.body->mAcceleration, Vector3f(0, 0, 0));
  EXPECT_EQ(t.body->mFuturePos, Vector3f(4, 4, 4));
  EXPECT_EQ(t.body->mSecondLayerResolve, Vector3f(2, 2, 2));
}

}  // namespace
