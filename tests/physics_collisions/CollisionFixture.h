#pragma once
// The physics fixture with helpers to check the contacts a pair test gave
// and to see whether anything the step made is not a finite number.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/PhysicsFixture.h"

namespace collision_test {
using namespace physics_test;

// One expected contact of a body.
struct Want {
  Vector3f resolved;
  Vector3f correction;
  // Whether the contact names the other collider of the pair (oriented-box
  // contacts name none).
  bool namesOther = true;
  // Sphere-sphere contacts between two dynamic bodies: the other body and
  // its momentum.
  bool namesBody = false;
  Vector3f momentum{};
};

inline std::string Text(const Vector3f& v) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "(%.9g, %.9g, %.9g)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return buffer;
}

inline bool Near(const Vector3f& a, const Vector3f& b, float tolerance) {
  if (tolerance == 0.0f) return a == b;
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// The body's contacts are exactly `want`, in order (vectors within
// `tolerance`, exactly when it is 0).
inline void ExpectContacts(const char* side, const c_Rigidbody* body, const std::vector<Want>& want,
                           const c_Collider* other, const c_Rigidbody* otherBody, float tolerance) {
  SCOPED_TRACE(side);
  if (!body) {
    EXPECT_TRUE(want.empty()) << "no body to receive contacts";
    return;
  }
  ASSERT_EQ(body->mContacts.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "contact " << i);
    const CollisionContact& c = body->mContacts[i];
    EXPECT_TRUE(Near(c.mResolvedPos, want[i].resolved, tolerance))
        << Text(c.mResolvedPos) << " wanted " << Text(want[i].resolved);
    EXPECT_TRUE(Near(c.mCorrection, want[i].correction, tolerance))
        << Text(c.mCorrection) << " wanted " << Text(want[i].correction);
    EXPECT_EQ(c.mOtherCollider.Get(), want[i].namesOther ? other : nullptr);
    EXPECT_EQ(c.mOtherBody.Get(), want[i].namesBody ? otherBody : nullptr);
    EXPECT_TRUE(Near(c.mOtherMomentum, want[i].momentum, tolerance))
        << Text(c.mOtherMomentum) << " wanted " << Text(want[i].momentum);
  }
}

inline bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Shorthands for the wanted contacts: naming the other collider; naming no
// collider (oriented boxes); naming the other body and its momentum.
inline Want W(Vector3f resolved, Vector3f correction) { return Want{resolved, correction, true, false, {}}; }
inline Want WNone(Vector3f resolved, Vector3f correction) { return Want{resolved, correction, false, false, {}}; }
inline Want WBody(Vector3f resolved, Vector3f correction, Vector3f momentum) {
  return Want{resolved, correction, true, true, momentum};
}

// One call of a pair test on two fresh entities: the first (at `firstAt`)
// and the second (at `at`), each with the given kind of body. `setup` runs
// before the colliders are updated (shapes, offsets, scales, velocities),
// `after` once they are (to put in axes no transform can give).
struct PairCase {
  const char* name;
  Body first = Body::Dynamic;
  Body second = Body::Dynamic;
  Vector3f at{};
  bool overlap = true;
  std::vector<Want> wantFirst{};
  std::vector<Want> wantSecond{};
  std::function<void(Thing&, Thing&)> setup = nullptr;
  std::function<void(Thing&, Thing&)> after = nullptr;
  Vector3f firstAt{};
  float tolerance = 1e-6f;
};

class CollisionTest : public PhysicsTest {
 protected:
  // Runs each case through `test` (first, second) and checks its answer and
  // every contact both bodies received.
  void RunPairCases(int firstType, int secondType, const std::vector<PairCase>& cases,
                    const std::function<bool(Thing&, Thing&)>& test) {
    for (const PairCase& c : cases) {
      SCOPED_TRACE(c.name);
      Thing a = Make("A", firstType, c.firstAt, c.first);
      Thing b = Make("B", secondType, c.at, c.second);
      if (c.setup) c.setup(a, b);
      physics().UpdateColliders();
      if (c.after) c.after(a, b);
      EXPECT_EQ(test(a, b), c.overlap);
      ExpectContacts("first", a.body, c.wantFirst, b.collider, b.body, c.tolerance);
      ExpectContacts("second", b.body, c.wantSecond, a.collider, a.body, c.tolerance);
      DestroyAll();
    }
  }

  // Every body's position, velocity and contacts, and every collider's
  // centre, are finite.
  void ExpectAllFinite(const std::string& when) {
    SCOPED_TRACE(when);
    for (const c_Rigidbody* body : physics().rigidbodyManager.mDenseList) {
      const Entity* e = factory().FindEntity(body->entityID);
      const std::string name = e ? e->mName : "?";
      EXPECT_TRUE(Finite(body->mTransform->mTrans)) << name << " at " << Text(body->mTransform->mTrans);
      EXPECT_TRUE(Finite(body->mVelocity)) << name << " moving " << Text(body->mVelocity);
      EXPECT_TRUE(Finite(body->mSecondLayerResolve)) << name;
      for (const CollisionContact& c : body->mContacts) {
        EXPECT_TRUE(Finite(c.mResolvedPos) && Finite(c.mCorrection) && Finite(c.mOtherMomentum))
            << name << " contact " << Text(c.mResolvedPos) << " " << Text(c.mCorrection);
      }
    }
    for (const c_SphereCollider* c : physics().sphereColliderManager.mDenseList) EXPECT_TRUE(Finite(c->mCentre));
    for (const c_CapsuleCollider* c : physics().capsuleColliderManager.mDenseList) EXPECT_TRUE(Finite(c->mCentre));
  }

  // Destroys every entity at once (the end of a frame).
  void DestroyAll() {
    for (auto& [id, entity] : factory().mEntities) factory().QueueEntityDestroy(id, &entity);
    factory().Update();
  }
};

}  // namespace collision_test
