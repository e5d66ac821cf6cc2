// The pair tests, one table each: shapes, which sides move, and the contacts
// each body receives (resolved position, correction, other collider, other
// body and momentum), worked by hand from the formulas. Unit shapes unless a
// row says otherwise: boxes of half size 1, spheres of radius 1, capsules of
// half height 1 and radius 1, planes of half extents 1 facing +Y.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/physics_collisions/CollisionFixture.h"

namespace {
using namespace collision_test;
using physics::kEpsilon;
constexpr float e = kEpsilon;
const Body D = Body::Dynamic;
const Body K = Body::Kinematic;
const Body N = Body::None;

class Pairs : public CollisionTest {};

void Radius(Thing& t, float r) { t.As<c_SphereCollider>()->mRadius = r; }
void Capsule(Thing& t, float h, float r) {
  t.capsule()->mHeight = h;
  t.capsule()->mRadius = r;
}

TEST_F(Pairs, BoxSphere) {
  const std::vector<PairCase> cases = {
      {.name = "sphere on the box, only the sphere moves", .first = N, .at = {0, 1.5f, 0},
       .wantSecond = {W({0, 2, 0}, {0, 0.5f, 0})}},
      {.name = "only the box moves", .second = N, .at = {0, 1.5f, 0},
       .wantFirst = {W({0, -0.5f, 0}, {0, -0.5f, 0})}},
      // Each side takes the whole push; the box's normal is a unit vector.
      {.name = "both move", .at = {0, 1.5f, 0},
       .wantFirst = {W({0, -0.5f, 0}, {0, -1, 0})}, .wantSecond = {W({0, 2, 0}, {0, 0.5f, 0})}},
      {.name = "kinematic box", .first = K, .at = {0, 1.5f, 0}, .wantSecond = {W({0, 2, 0}, {0, 0.5f, 0})}},
      {.name = "both kinematic", .first = K, .second = K, .at = {0, 1.5f, 0}},
      {.name = "touching: the zero push becomes epsilon up", .first = N, .at = {0, 2, 0},
       .wantSecond = {W({0, 2 + e, 0}, {0, e, 0})}},
      {.name = "apart", .first = N, .at = {0, 2.001f, 0}, .overlap = false},
      {.name = "centre inside the box", .at = {0, 0.5f, 0},
       .wantFirst = {W({0, -e, 0}, {0, -1, 0})}, .wantSecond = {W({0, 0.5f + e, 0}, {0, e, 0})}},
      {.name = "over the corner", .at = {1.6f, 1.8f, 0},
       .wantFirst = {W({-0.3f, -0.4f, 0}, {-0.6f, -0.8f, 0})}, .wantSecond = {W({1.9f, 2.2f, 0}, {0.3f, 0.4f, 0})},
       .setup = [](Thing&, Thing& s) { Radius(s, 1.5f); }},
      {.name = "the box is scaled by its entity", .first = N, .at = {1.5f, 1.5f, 0},
       .wantSecond = {W({1.5f, 2, 0}, {0, 0.5f, 0})},
       .setup = [](Thing& b, Thing&) { b.transform->mScale = Vector3f{2, 1, 2}; }},
  };
  RunPairCases(component_type::AABBCollider, component_type::SphereCollider, cases,
               [](Thing& a, Thing& b) { return a.box()->CollideSphere(*b.As<c_SphereCollider>()); });
}

TEST_F(Pairs, BoxCapsule) {
  const std::vector<PairCase> cases = {
      {.name = "standing on the box, only the capsule moves", .first = N, .at = {0, 2.5f, 0},
       .wantSecond = {W({0, 3, 0}, {0, 0.5f, 0})}},
      {.name = "only the box moves", .second = N, .at = {0, 2.5f, 0},
       .wantFirst = {W({0, -0.5f, 0}, {0, -0.5f, 0})}},
      // The capsule's contact carries no normal when the box moves too.
      {.name = "both move", .at = {0, 2.5f, 0},
       .wantFirst = {W({0, -0.5f, 0}, {0, -0.5f, 0})}, .wantSecond = {W({0, 3, 0}, {0, 0, 0})}},
      // Against a side wall the push is sideways; the normal is vertical
      // (the zero vertical push becomes epsilon).
      {.name = "against a side wall", .first = N, .at = {1.5f, 0, 0},
       .wantSecond = {W({2, e, 0}, {0, e, 0})}},
      {.name = "a box pushed by a capsule at its side", .second = N, .at = {1.5f, 0, 0},
       .wantFirst = {W({-0.5f, -e, 0}, {-0.5f, -e, 0})}},
      {.name = "hanging under the box", .first = N, .at = {0, -2.5f, 0},
       .wantSecond = {W({0, -3, 0}, {0, -0.5f, 0})}},
      {.name = "touching", .first = N, .at = {0, 3, 0}, .wantSecond = {W({0, 3 + e, 0}, {0, e, 0})}},
      {.name = "apart", .first = N, .at = {0, 3.01f, 0}, .overlap = false},
      {.name = "kinematic capsule", .first = N, .second = K, .at = {0, 2.5f, 0}},
  };
  RunPairCases(component_type::AABBCollider, component_type::CapsuleCollider, cases,
               [](Thing& a, Thing& b) { return a.box()->CollideCapsule(*b.capsule()); });
}

TEST_F(Pairs, OrientedBoxes) {
  auto turnFirst = [](Thing& a, Thing& b) {
    // A small box turned 45 degrees about Y against a large one turned 90:
    // the least penetration is along the large box's third axis, which
    // points along world X, but the push is the world Z vector that the
    // axis index names.
    a.As<c_OOBBCollider>()->mScale = Vector3f{0.5f, 1, 0.5f};
    a.transform->mRotation = Vector3f{0, 45, 0};
    b.As<c_OOBBCollider>()->mScale = Vector3f{3, 1, 3};
    b.transform->mRotation = Vector3f{0, 90, 0};
  };
  const float pen = 3.0f + 0.5f * std::sqrt(2.0f) - 3.5f;  // 0.2071
  const std::vector<PairCase> cases = {
      {.name = "b above a, both move", .at = {0, 1.5f, 0},
       .wantFirst = {WNone({0, -0.5f, 0}, {0, -0.5f, 0})}, .wantSecond = {WNone({0, 2, 0}, {0, 0.5f, 0})}},
      {.name = "only b moves", .first = N, .at = {0, 1.5f, 0},
       .wantSecond = {WNone({e, 2 + e, e}, {0, 0.5f, 0})}},
      {.name = "only a moves: a unit normal", .second = N, .at = {0, 1.5f, 0},
       .wantFirst = {WNone({-e, -0.5f - e, -e}, {0, -1, 0})}},
      {.name = "b below a, both move", .at = {0, -1.5f, 0},
       .wantFirst = {WNone({0, 0.5f, 0}, {0, 0.5f, 0})}, .wantSecond = {WNone({0, -2, 0}, {0, -0.5f, 0})}},
      {.name = "b below a, only b moves", .first = N, .at = {0, -1.5f, 0},
       .wantSecond = {WNone({-e, -2 - e, -e}, {0, -0.5f, 0})}},
      {.name = "b beside a on X, only a moves", .second = N, .at = {1.8f, 0.5f, 0.25f},
       .wantFirst = {WNone({-0.2f - e, -e, -e}, {-1, 0, 0})}},
      // Touching faces overlap with a push of 0, which has no direction
      // when b lies above; below, only a moving gets a zero normal.
      {.name = "touching above", .at = {0, 2, 0}},
      {.name = "touching below, only a moves", .second = N, .at = {0, -2, 0},
       .wantFirst = {WNone({e, e, e}, {0, 0, 0})}},
      {.name = "apart", .at = {0, 2.01f, 0}, .overlap = false},
      // The sizes are the mScale values, not the entity's scale.
      {.name = "entities scaled by 3", .at = {0, 2.5f, 0}, .overlap = false,
       .setup = [](Thing& a, Thing& b) { a.transform->mScale = b.transform->mScale = Vector3f{3, 3, 3}; }},
      // The offset between the boxes is that of the transforms; the offset
      // of the collider only moves the centre the position is taken from.
      {.name = "a collider offset does not enter", .at = {0, 1.5f, 0},
       .wantFirst = {WNone({0, -0.5f, 0}, {0, -0.5f, 0})}, .wantSecond = {WNone({0, 2, 0}, {0, 0.5f, 0})},
       .setup = [](Thing&, Thing& b) { b.collider->offset = Vector3f{0, 5, 0}; }},
      {.name = "the push follows the axis index, not the axis", .at = {3.5f, 0, 0},
       .setup = turnFirst, .tolerance = 1e-5f},
      {.name = "the same with b a little to +Z", .at = {3.5f, 0, 0.01f},
       .wantFirst = {WNone({0, 0, -pen}, {0, 0, -pen})}, .wantSecond = {WNone({3.5f, 0, 0.01f + pen}, {0, 0, pen})},
       .setup = turnFirst, .tolerance = 1e-5f},
  };
  RunPairCases(component_type::OOBBCollider, component_type::OOBBCollider, cases,
               [](Thing& a, Thing& b) { return a.As<c_OOBBCollider>()->CollideOOBB(*b.As<c_OOBBCollider>()); });
}

TEST_F(Pairs, ProjectedRadiusSumsTheScaledAxesOfBothBoxes) {
  c_OOBBCollider a, b;
  a.mAxes = {Vector3f{1, 0, 0}, Vector3f{0, 1, 0}, Vector3f{0, 0, 1}};
  b.mAxes = {Vector3f{0, 0, -1}, Vector3f{0, 1, 0}, Vector3f{1, 0, 0}};
  a.mScale = Vector3f{1, 2, 3};
  b.mScale = Vector3f{0.5f, 4, 0.25f};
  a.mExtents = b.mExtents = Vector3f{100, 100, 100};  // not read
  EXPECT_EQ(c_OOBBCollider::ProjectedRadius(Vector3f{1, 0, 0}, a, b), 1.0f + 0.25f);
  EXPECT_EQ(c_OOBBCollider::ProjectedRadius(Vector3f{0, 0, 1}, a, b), 3.0f + 0.5f);
  EXPECT_EQ(c_OOBBCollider::ProjectedRadius(Vector3f{0, -1, 0}, a, b), 2.0f + 4.0f);
}

TEST_F(Pairs, SphereSphere) {
  auto moving = [](Thing& a, Thing& b) {
    a.body->mMass = 2;
    a.body->mVelocity = Vector3f{1, 0, 0};
    b.body->mVelocity = Vector3f{-1, 0, 0};
  };
  const std::vector<PairCase> cases = {
      // Two dynamic bodies learn each other's body and momentum.
      {.name = "both move", .at = {1.5f, 0, 0},
       .wantFirst = {WBody({-0.5f, 0, 0}, {-1, 0, 0}, {-1, 0, 0})},
       .wantSecond = {WBody({2, 0, 0}, {1, 0, 0}, {2, 0, 0})}, .setup = moving},
      {.name = "only the first moves", .second = N, .at = {1.5f, 0, 0},
       .wantFirst = {W({-0.5f, 0, 0}, {-1, 0, 0})}},
      {.name = "only the second moves", .first = N, .at = {1.5f, 0, 0},
       .wantSecond = {W({2, 0, 0}, {1, 0, 0})}},
      {.name = "a kinematic first side lends no momentum", .first = K, .at = {1.5f, 0, 0},
       .wantSecond = {W({2, 0, 0}, {1, 0, 0})}},
      {.name = "touching at rest", .at = {2, 0, 0},
       .wantFirst = {WBody({0, 0, 0}, {-1, 0, 0}, {})}, .wantSecond = {WBody({2, 0, 0}, {1, 0, 0}, {})}},
      {.name = "apart", .at = {2.001f, 0, 0}, .overlap = false},
      {.name = "coinciding centres: no direction", .at = {0, 0, 0},
       .wantFirst = {WBody({0, 0, 0}, {0, 0, 0}, {})}, .wantSecond = {WBody({0, 0, 0}, {0, 0, 0}, {})}},
      {.name = "different radii along a diagonal", .first = N, .at = {0.6f, 0.8f, 0},
       .wantSecond = {W({0.9f, 1.2f, 0}, {0.6f, 0.8f, 0})},
       .setup = [](Thing& a, Thing& b) {
         Radius(a, 0.5f);
         Radius(b, 1.0f);
       },
       .tolerance = 1e-5f},
      // Offsets: the centres include them, the positions do not.
      {.name = "offset spheres", .first = N, .at = {1, 0, 0}, .wantSecond = {W({1.5f, 0, 0}, {1, 0, 0})},
       .setup = [](Thing&, Thing& b) { b.collider->offset = Vector3f{0.5f, 0, 0}; }},
  };
  RunPairCases(component_type::SphereCollider, component_type::SphereCollider, cases,
               [](Thing& a, Thing& b) { return a.As<c_SphereCollider>()->CollideSphere(*b.As<c_SphereCollider>()); });
}

TEST_F(Pairs, PlaneSphere) {
  const float h = std::sqrt(0.5f);
  auto offsets = [](Thing& plane, Thing& sphere) {
    plane.collider->offset = Vector3f{0, 0.25f, 0};
    sphere.collider->offset = Vector3f{0, 0.25f, 0};
  };
  const std::vector<PairCase> cases = {
      // A lone sphere on the face gets no normal.
      {.name = "over the face, only the sphere moves", .first = N, .at = {0, 0.5f, 0},
       .wantSecond = {W({0, 1, 0}, {0, 0, 0})}},
      {.name = "under the face: the normal turns towards it", .first = N, .at = {0, -0.5f, 0},
       .wantSecond = {W({0, -1, 0}, {0, 0, 0})}},
      {.name = "centre in the plane: the reversed normal", .first = N, .at = {0.5f, 0, 0.5f},
       .wantSecond = {W({0.5f, -1, 0.5f}, {0, 0, 0})}},
      {.name = "touching the face", .first = N, .at = {0, 1, 0}, .wantSecond = {W({0, 1, 0}, {0, 0, 0})}},
      {.name = "over the face, both move, with offsets", .at = {0, 0.5f, 0},
       .wantFirst = {W({0, -0.5f, 0}, {0, -1, 0})}, .wantSecond = {W({0, 1, 0}, {0, 1, 0})}, .setup = offsets},
      {.name = "over the face, only the plane moves", .second = N, .at = {0, 0.5f, 0},
       .wantFirst = {W({0, -0.5f, 0}, {0, -1, 0})}},
      {.name = "over the edge, only the sphere moves", .first = N, .at = {1.5f, 0.5f, 0},
       .wantSecond = {W({1 + h, h, 0}, {0.5f, 0.5f, 0})}},
      {.name = "over the edge, both move", .at = {1.5f, 0.5f, 0},
       .wantFirst = {W({1.5f - h, 0.5f - h, 0}, {-0.5f, -0.5f, 0})},
       .wantSecond = {W({1 + h, h, 0}, {0.5f, 0.5f, 0})}},
      {.name = "a larger plane", .first = N, .at = {1.5f, 0.5f, 0}, .wantSecond = {W({1.5f, 1, 0}, {0, 0, 0})},
       .setup = [](Thing& plane, Thing&) { plane.transform->mScale = Vector3f{2, 1, 2}; }},
      {.name = "apart over the face", .first = N, .at = {0, 1.01f, 0}, .overlap = false},
      {.name = "apart beyond the edge", .first = N, .at = {1.8f, 0.8f, 0}, .overlap = false},
  };
  RunPairCases(component_type::PlaneCollider, component_type::SphereCollider, cases, [](Thing& a, Thing& b) {
    return a.As<c_PlaneCollider>()->CollideSphere(*b.As<c_SphereCollider>());
  });
}

TEST_F(Pairs, CapsuleCapsule) {
  // The end contact of a capsule under one standing off to the side: from
  // a's top (0, 1, 0) to b's bottom (0.5, 2.5, 0).
  const float len = std::sqrt(0.25f + 2.25f);
  const Vector3f n{0.5f / len, 1.5f / len, 0};
  const Vector3f push = n * (2 - len);
  const std::vector<PairCase> cases = {
      {.name = "side by side, both move", .at = {1.5f, 0.5f, 0},
       .wantFirst = {W({-0.5f, 0, 0}, {-1, 0, 0})}, .wantSecond = {W({2, 0.5f, 0}, {1, 0, 0})}},
      {.name = "side by side, only the second moves", .first = N, .at = {1.5f, 0.5f, 0},
       .wantSecond = {W({2, 0.5f, 0}, {1, 0, 0})}},
      {.name = "end to end, b above, only b moves", .first = N, .at = {0.5f, 3.5f, 0},
       .wantSecond = {W(Vector3f{0.5f, 3.5f, 0} + push, n)}, .tolerance = 1e-5f},
      {.name = "end to end, b above, only a moves", .second = N, .at = {0.5f, 3.5f, 0},
       .wantFirst = {W(-push, -n)}, .tolerance = 1e-5f},
      {.name = "end to end, a above, both move", .at = {0, -3.5f, 0},
       .wantFirst = {W({0, 0.5f, 0}, {0, 1, 0})}, .wantSecond = {W({0, -4, 0}, {0, -1, 0})}},
      {.name = "touching side by side", .first = N, .at = {2, 0, 0}, .wantSecond = {W({2, 0, 0}, {1, 0, 0})}},
      {.name = "touching end to end", .first = N, .at = {0, 4, 0}, .wantSecond = {W({0, 4, 0}, {0, 1, 0})}},
      // Coinciding axes: a side contact without direction.
      {.name = "coinciding axes", .at = {0, 0.5f, 0},
       .wantFirst = {W({0, 0, 0}, {0, 0, 0})}, .wantSecond = {W({0, 0.5f, 0}, {0, 0, 0})}},
      // Two capsules of no height level with each other meet end to end,
      // where level centres have no direction.
      {.name = "level centres without height", .at = {1.5f, 0, 0},
       .wantFirst = {W({0, 0, 0}, {0, 0, 0})}, .wantSecond = {W({1.5f, 0, 0}, {0, 0, 0})},
       .setup = [](Thing& a, Thing& b) {
         Capsule(a, 0, 1);
         Capsule(b, 0, 1);
       }},
      {.name = "too far apart in height", .at = {0, 4.01f, 0}, .overlap = false},
      {.name = "apart across the gap", .at = {1.9f, 3.9f, 0}, .overlap = false},
  };
  RunPairCases(component_type::CapsuleCollider, component_type::CapsuleCollider, cases,
               [](Thing& a, Thing& b) { return a.capsule()->CollideCapsule(*b.capsule()); });
}

TEST_F(Pairs, CapsuleSphere) {
  const std::vector<PairCase> cases = {
      {.name = "beside the segment, both move", .at = {1.5f, 0.5f, 0},
       .wantFirst = {W({-0.5f, 0, 0}, {-1, 0, 0})}, .wantSecond = {W({2, 0.5f, 0}, {1, 0, 0})}},
      {.name = "above the top end, only the sphere moves", .first = N, .at = {0, 2.5f, 0},
       .wantSecond = {W({0, 3, 0}, {0, 1, 0})}},
      {.name = "above the top end, only the capsule moves", .second = N, .at = {0, 2.5f, 0},
       .wantFirst = {W({0, -0.5f, 0}, {0, -1, 0})}},
      {.name = "below the bottom end", .first = N, .at = {0, -2.5f, 0}, .wantSecond = {W({0, -3, 0}, {0, -1, 0})}},
      {.name = "off the top end to the side", .first = N, .at = {0.6f, 1.8f, 0},
       .wantSecond = {W({0.6f + 0.6f, 1.8f + 0.8f, 0}, {0.6f, 0.8f, 0})}, .tolerance = 1e-5f},
      {.name = "on the axis: no direction", .at = {0, 0.5f, 0},
       .wantFirst = {W({0, 0, 0}, {0, 0, 0})}, .wantSecond = {W({0, 0.5f, 0}, {0, 0, 0})}},
      {.name = "touching", .first = N, .at = {2, 0, 0}, .wantSecond = {W({2, 0, 0}, {1, 0, 0})}},
      {.name = "apart", .at = {2.01f, 0, 0}, .overlap = false},
      {.name = "kinematic both", .first = K, .second = K, .at = {1.5f, 0, 0}},
  };
  RunPairCases(component_type::CapsuleCollider, component_type::SphereCollider, cases,
               [](Thing& a, Thing& b) { return a.capsule()->CollideSphere(*b.As<c_SphereCollider>()); });
}

TEST_F(Pairs, CapsulePlane) {
  // A horizontal plane of half extents 2 at the origin.
  auto wide = [](Thing&, Thing& plane) { plane.transform->mScale = Vector3f{2, 1, 2}; };
  const std::vector<PairCase> cases = {
      // The lowest point 0.1 under the surface: both pushes are 0.1, the
      // full one is taken. A lone capsule on the face gets no normal.
      {.name = "standing 0.1 deep, only the capsule moves", .second = N, .at = {0, 0, 0},
       .wantFirst = {W({0, 2, 0}, {0, 0, 0})}, .setup = wide, .firstAt = {0, 1.9f, 0}},
      // Both moving: half each, the capsule with the plane's normal, the
      // plane with the vector from the capsule to the plane.
      {.name = "standing 0.1 deep, both move", .at = {0, 0, 0},
       .wantFirst = {W({0, 1.95f, 0}, {0, 1, 0})}, .wantSecond = {W({0, -0.05f, 0}, {0, -0.9f, 0})},
       .setup = wide, .firstAt = {0, 1.9f, 0}},
      {.name = "standing 0.1 deep, only the plane moves", .first = N, .at = {0, 0, 0},
       .wantSecond = {W({0, -0.1f, 0}, {0, -0.9f, 0})}, .setup = wide, .firstAt = {0, 1.9f, 0}},
      // The segment passes through the plane: always touching, and both
      // pushes are then nothing.
      {.name = "the segment crosses the plane", .second = N, .at = {0, 0, 0},
       .wantFirst = {W({0, 0.5f, 0}, {0, 0, 0})},
       .setup = [](Thing& c, Thing& p) {
         Capsule(c, 1, 0.1f);
         p.transform->mScale = Vector3f{2, 1, 2};
       },
       .firstAt = {0, 0.5f, 0}},
      {.name = "beyond the edge", .second = N, .at = {0, 0, 0}, .wantFirst = {W({3, 0.5f, 0}, {0.5f, 0, 0})},
       .setup = wide, .firstAt = {2.5f, 0.5f, 0}},
      {.name = "apart above", .second = N, .at = {0, 0, 0}, .overlap = false, .setup = wide,
       .firstAt = {0, 2.01f, 0}},
      // A wall: its normal has no vertical part, so the segment point is
      // the one level with the plane's centre (clamped).
      {.name = "against a wall", .second = N, .at = {0, 0, 0}, .wantFirst = {W({1, 3, 0}, {0, 0, 0})},
       .setup = wide,
       .after =
           [](Thing&, Thing& p) {
             auto* plane = p.As<c_PlaneCollider>();
             plane->mAxes = {Vector3f{0, 1, 0}, Vector3f{1, 0, 0}, Vector3f{0, 0, 1}};
           },
       .firstAt = {0.5f, 3, 0}},
      // A tilted plane with no extent along its first axis: that axis adds
      // nothing to the height under the capsule.
      {.name = "a tilted plane of no width", .second = N, .at = {0, 0, 0},
       .wantFirst = {W({0, 2, 0}, {0, 0.5f, 0})},
       .setup =
           [](Thing&, Thing& p) {
             p.transform->mScale = Vector3f{0, 1, 2};
             p.transform->mRotation = Vector3f{0, 0, 30};
             p.transform->Update();
           },
       .firstAt = {0, 1.5f, 0}, .tolerance = 1e-5f},
      // A plane of half extents 4 turned 30 degrees about Z rises to
      // 2 tan 30 = 1.1547 under a capsule at x = 2; the segment point is
      // clamped to the capsule's lower end (1.5), which lies 0.299 from the
      // plane: the full push of 0.201 along the normal is the smaller.
      {.name = "over a tilted plane", .second = N, .at = {0, 0, 0},
       .wantFirst = {W({1.89952f, 2.67404f, 0}, {0, 0, 0})},
       .setup =
           [](Thing& c, Thing& p) {
             Capsule(c, 1, 0.5f);
             p.transform->mScale = Vector3f{4, 1, 4};
             p.transform->mRotation = Vector3f{0, 0, 30};
             p.transform->Update();
           },
       .firstAt = {2, 2.5f, 0}, .tolerance = 1e-5f},
  };
  RunPairCases(component_type::CapsuleCollider, component_type::PlaneCollider, cases,
               [](Thing& a, Thing& b) { return a.capsule()->CollidePlane(*b.As<c_PlaneCollider>()); });
}

}  // namespace
