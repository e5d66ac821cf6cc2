// Stepped scenes of spheres, capsules, planes and boxes: coming to rest,
// two spheres exchanging momentum, a capsule on a slope, a fast sphere and
// a thin plane, and a mixed scene of every kind run twice.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "tests/physics_collisions/CollisionFixture.h"

namespace {
using namespace collision_test;

class CollisionScenes : public CollisionTest {};

TEST_F(CollisionScenes, SpheresAndCapsulesComeToRestOnPlanesAndBoxes) {
  struct Row {
    const char* name;
    int body;      // sphere or capsule
    bool onPlane;  // else on a box
    float rest;    // the centre's height at rest on a surface at 0
  };
  const Row rows[] = {
      {"sphere on a plane", component_type::SphereCollider, true, 0.5f},
      {"sphere on a box", component_type::SphereCollider, false, 0.5f},
      {"capsule on a plane", component_type::CapsuleCollider, true, 1.5f},
      {"capsule on a box", component_type::CapsuleCollider, false, 1.5f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.onPlane) {
      Make("Ground", component_type::PlaneCollider, Vector3f{0, 0, 0}, Body::None, Vector3f{5, 1, 5});
    } else {
      Floor(0.0f, 5.0f);
    }
    Thing t = Make("Ball", row.body, Vector3f{0.3f, row.rest + 0.5f, -0.2f});
    if (row.body == component_type::SphereCollider) {
      t.As<c_SphereCollider>()->mRadius = 0.5f;
    } else {
      t.capsule()->mHeight = 1.0f;
      t.capsule()->mRadius = 0.5f;
    }
    t.body->mUseGravity = true;
    for (int frame = 0; frame < 240; ++frame) {
      Step();
      ASSERT_GE(t.pos().y, row.rest - 0.1f) << "sank at frame " << frame;
    }
    const float settled = t.pos().y;
    EXPECT_NEAR(settled, row.rest, 0.01f);
    for (int frame = 0; frame < 60; ++frame) {
      Step();
      EXPECT_NEAR(t.pos().y, settled, 0.001f);
    }
    EXPECT_NEAR(t.pos().x, 0.3f, 1e-4f);
    EXPECT_NEAR(t.pos().z, -0.2f, 1e-4f);
    ExpectAllFinite(row.name);
    DestroyAll();
  }
}

// A sphere of mass 1 moving at 2 meets one at rest. The moving one keeps
// half its bounce; the one at rest takes half the other's momentum in its
// own resolution and the whole second-layer push on top.
TEST_F(CollisionScenes, TwoSpheresExchangeMomentum) {
  Thing a = Make("A", component_type::SphereCollider, Vector3f{0, 0, 0});
  Thing b = Make("B", component_type::SphereCollider, Vector3f{2.01f, 0, 0});
  a.body->mVelocity = Vector3f{2, 0, 0};
  Step();
  // a: mirrored (-2), bounce 0.5 * 2 back, surface part 0 -> -1, halved by
  // the exchange -> -0.5; b: nothing of its own, (0 + 2 / 1) / 2 = 1, and
  // the second layer adds -2 * (-0.5) = 1.
  EXPECT_EQ(a.body->mVelocity, Vector3f(-0.5f, 0, 0));
  EXPECT_EQ(b.body->mVelocity, Vector3f(2, 0, 0));
  EXPECT_EQ(a.body->mSecondLayerResolve, Vector3f(0, 0, 0));
  EXPECT_EQ(b.body->mSecondLayerResolve, Vector3f(0, 0, 0));
  EXPECT_GT(b.pos().x - a.pos().x, 2.0f);
  // They part and stay apart.
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_EQ(a.body->mVelocity, Vector3f(-0.5f, 0, 0));
  EXPECT_EQ(b.body->mVelocity, Vector3f(2, 0, 0));
}

TEST_F(CollisionScenes, ACapsuleOnATiltedPlaneStaysOnItsSurface) {
  Thing slope = Make("Slope", component_type::PlaneCollider, Vector3f{0, 0, 0}, Body::None, Vector3f{6, 1, 6});
  slope.transform->mRotation = Vector3f{0, 0, 20};
  slope.transform->Update();
  Thing capsule = Make("Capsule", component_type::CapsuleCollider, Vector3f{1, 3, 0});
  capsule.capsule()->mHeight = 1.0f;
  capsule.capsule()->mRadius = 0.5f;
  capsule.body->mUseGravity = true;
  const auto* plane = slope.As<c_PlaneCollider>();
  bool touched = false;
  for (int frame = 0; frame < 300; ++frame) {
    Step();
    // The lower end of the segment stays at least (almost) a radius above
    // the slope, along its normal.
    const Vector3f lowEnd = capsule.pos() - Vector3f{0, 1, 0};
    const float above = plane->mAxes[1].Dot(lowEnd - plane->mCentre);
    ASSERT_GT(above, 0.5f - 0.05f) << "frame " << frame;
    touched = touched || !capsule.body->mContacts.empty();
  }
  EXPECT_TRUE(touched);
  ExpectAllFinite("on the slope");
}

// No continuous collision: a sphere fast enough to cross a thin plane in
// one step ends beneath it (pushed down by the normal chosen from where it
// is going, or passing it between two steps); from low it lands on top.
TEST_F(CollisionScenes, AFastSphereEndsBeneathAThinPlaneASlowOneRestsOnIt) {
  struct Row {
    float from;
    bool restsOnTop;
  };
  for (const Row& row : {Row{200.0f, false}, Row{1.0f, true}}) {
    SCOPED_TRACE(row.from);
    Make("Ground", component_type::PlaneCollider, Vector3f{0, 0, 0}, Body::None, Vector3f{5, 1, 5});
    Thing ball = Make("Ball", component_type::SphereCollider, Vector3f{0, row.from, 0});
    ball.As<c_SphereCollider>()->mRadius = 0.25f;
    ball.body->mUseGravity = true;
    for (int frame = 0; frame < 600; ++frame) Step();
    if (row.restsOnTop) {
      EXPECT_NEAR(ball.pos().y, 0.25f, 1e-3f);
    } else {
      EXPECT_LT(ball.pos().y, 0.0f);
    }
    DestroyAll();
  }
}

// Every kind of collider and body together, seeded: the same frames give
// the same bits, the box sweep's broad phase gives what the brute-force
// sweep gives, and nothing becomes a NaN or an infinity.
class MixedScene : public CollisionTest {
 protected:
  uint64_t Run(bool broadPhase) {
    physics().mUseBroadPhase = broadPhase;
    std::mt19937 random(20261221);
    std::uniform_real_distribution<float> spread(-5.0f, 5.0f);
    std::uniform_real_distribution<float> height(0.5f, 8.0f);
    std::uniform_real_distribution<float> size(0.25f, 1.0f);
    Floor(0.0f, 12.0f);
    Make("Ground", component_type::PlaneCollider, Vector3f{0, 0.1f, 0}, Body::None, Vector3f{12, 1, 12});
    Thing ramp = Make("Ramp", component_type::PlaneCollider, Vector3f{4, 1, 4}, Body::None, Vector3f{3, 1, 3});
    ramp.transform->mRotation = Vector3f{10, 0, 25};
    ramp.transform->Update();
    const int kinds[] = {component_type::AABBCollider, component_type::OOBBCollider, component_type::SphereCollider,
                         component_type::CapsuleCollider, component_type::PlaneCollider};
    for (int i = 0; i < 200; ++i) {
      const int kind = kinds[i % 5];
      const Body body = i % 11 == 0 ? Body::Kinematic : (i % 13 == 0 ? Body::None : Body::Dynamic);
      const float s = size(random);
      Thing t = Make("M" + std::to_string(i), kind, Vector3f{spread(random), height(random), spread(random)}, body,
                     Vector3f{s, s, s});
      if (kind == component_type::SphereCollider) t.As<c_SphereCollider>()->mRadius = s;
      if (kind == component_type::CapsuleCollider) {
        t.capsule()->mHeight = s;
        t.capsule()->mRadius = 0.5f * s;
      }
      if (kind == component_type::OOBBCollider) t.transform->mRotation = Vector3f{0, 30.0f * s, 0};
      if (i % 17 == 0 || i % 23 == 0) t.collider->isTrigger = true;
      if (i % 19 == 0) t.collider->isEnable = false;
      if (i % 7 == 0) t.collider->offset = Vector3f{0, 0.3f, 0};
      t.collider->colliderTag = 1 + i % 4;
      if (t.body) {
        t.body->mUseGravity = true;
        t.body->mFriction = 0.2f;
        t.body->mMass = 0.5f + s;
        t.body->mBounciness = 0.3f;
        t.body->mVelocity = Vector3f{spread(random), 0, spread(random)};
      }
    }
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](float v) { hash = (hash ^ std::bit_cast<uint32_t>(v)) * 1099511628211ull; };
    for (int frame = 0; frame < 120; ++frame) {
      Step();
      for (const c_Rigidbody* body : physics().rigidbodyManager.mDenseList) {
        for (float v : {body->mTransform->mTrans.x, body->mTransform->mTrans.y, body->mTransform->mTrans.z,
                        body->mVelocity.x, body->mVelocity.y, body->mVelocity.z}) {
          mix(v);
        }
        mix(static_cast<float>(body->mContacts.size()));
      }
      ExpectAllFinite("frame " + std::to_string(frame));
      if (HasFailure()) break;
    }
    // The trigger records, by entity name (ids differ between runs).
    auto name = [this](uint32_t id) {
      const Entity* e = factory().FindEntity(id);
      return e ? e->mName : std::string("?");
    };
    auto mixText = [&mix](const std::string& text) {
      for (char c : text) mix(static_cast<float>(c));
    };
    auto records = [&](const c_Collider* c) {
      for (uint32_t id : c->mTriggerIds) mixText(name(id));
      for (const auto& [id, entered] : c->mTriggerEntered) mixText(name(id) + (entered ? "+" : "-"));
      const c_Collider* last = c->GetLastExited();
      mixText(last ? name(last->entityID) : "-");
    };
    for (const c_Collider* c : physics().aabbColliderManager.mDenseList) records(c);
    for (const c_Collider* c : physics().sphereColliderManager.mDenseList) records(c);
    for (const c_Collider* c : physics().capsuleColliderManager.mDenseList) records(c);
    for (const c_Collider* c : physics().oobbColliderManager.mDenseList) records(c);
    DestroyAll();
    return hash;
  }
};

TEST_F(MixedScene, RunsTheSameTwiceWithAndWithoutTheBroadPhase) {
  const uint64_t first = Run(true);
  const uint64_t second = Run(true);
  const uint64_t bruteForce = Run(false);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, bruteForce);
}

}  // namespace
