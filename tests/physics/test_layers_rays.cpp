// Collision layers, the shared ray tests and the physics normalisation.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "Engine/Physics/RayTests.h"
#include "tests/support/PhysicsFixture.h"

namespace {
using namespace physics_test;

class Layers : public PhysicsTest {};

TEST_F(Layers, TagPairsMeetAsTheLayerMatrixSays) {
  struct Row {
    int a, b;
    bool meet;
  };
  // Layer 1 meets 1 to 4, layer 2 meets 1 and 2, layers 3 and 4 meet only 1;
  // 0, 5 to 31 meet nothing; the tag is taken modulo 32.
  const Row rows[] = {
      {1, 1, true},   {1, 2, true},   {1, 3, true},   {1, 4, true},    {1, 5, false},  {2, 2, true},
      {2, 3, false},  {2, 4, false},  {3, 3, false},  {3, 4, false},   {4, 4, false},  {5, 5, false},
      {9, 9, false},  {0, 0, false},  {0, 1, false},  {10, 1, false},  {10, 10, false}, {20, 1, false},
      {31, 1, false}, {31, 31, false}, {33, 1, true}, {33, 3, true},   {33, 33, true}, {35, 35, false},
      {-1, 1, false}, {-1, -1, false}, {-31, 1, true}, {-31, 2, true},
  };
  // Both boxes have half extents of 1 and their centres are 0.5 apart, so they overlap in every
  // row and only the tags can decide the result.
  Thing a = Make("A", component_type::AABBCollider, Vector3f{0, 0, 0});
  Thing b = Make("B", component_type::AABBCollider, Vector3f{0.5f, 0, 0});
  for (const Row& row : rows) {
    // Each row runs both ways round, since whether a pair meets must not depend on which collider
    // asks.
    for (bool swap : {false, true}) {
      SCOPED_TRACE(::testing::Message() << row.a << " against " << row.b << (swap ? " (swapped)" : ""));
      a.collider->colliderTag = swap ? row.b : row.a;
      b.collider->colliderTag = swap ? row.a : row.b;
      // CollideAABB goes by the layer bits, which this update derives from the tags; without it
      // the pair would be judged by the previous row's bits. Tag 33 and tag -31 both come to layer
      // 1, bit 2.
      physics().UpdateColliders();
      EXPECT_EQ(a.box()->CollideAABB(*b.box()), row.meet);
      // Contacts made by one row are dropped, so they do not pile up on the bodies from row to
      // row.
      a.body->mContacts.clear();
      b.body->mContacts.clear();
    }
  }
}

TEST_F(Layers, TheTopLayerBitIsTheSignBit) {
  Thing a = Make("A", component_type::AABBCollider, Vector3f{0, 0, 0});
  a.collider->colliderTag = 31;
  physics().UpdateColliders();
  EXPECT_EQ(a.collider->colliderTagBit, INT_MIN);
  // Modulo 32, -1 is layer 31 just as 31 is, so both give the same bit.
  a.collider->colliderTag = -1;
  physics().UpdateColliders();
  EXPECT_EQ(a.collider->colliderTagBit, INT_MIN);
  a.collider->colliderTag = 33;
  physics().UpdateColliders();
  EXPECT_EQ(a.collider->colliderTagBit, 2);
}

TEST_F(Layers, TheMatrixHoldsItsNineKeysAndEntersUnknownOnesWithMaskZero) {
  // Keys and masks are bits, not layer numbers: 30 is 2 + 4 + 8 + 16, layers 1 to 4, and 6 is 2 +
  // 4, layers 1 and 2.
  const std::map<int, int> expected{{2, 30},  {4, 6},   {8, 2},   {16, 2}, {32, 0},
                                    {64, 0}, {128, 0}, {256, 0}, {512, 0}};
  // The keys are checked before the first LayerMaskOf call, because asking for an unknown bit adds
  // it to the matrix.
  for (const auto& [bit, mask] : expected) {
    ASSERT_EQ(CollisionLayerMatrix.Entries().count(bit), 1u) << bit;
    EXPECT_EQ(CollisionLayerMatrix.Entries().at(bit), mask) << bit;
  }
  EXPECT_EQ(LayerMaskOf(1), 0);
  // 6 is the bits of layers 1 and 2 together; it is looked up as one key and does not give the
  // union of their masks.
  EXPECT_EQ(LayerMaskOf(6), 0);  // not a single bit
  EXPECT_EQ(CollisionLayerMatrix.Entries().count(1), 1u);
  EXPECT_EQ(CollisionLayerMatrix.Entries().count(6), 1u);
  EXPECT_EQ(LayerMaskOf(2), 30);
}

TEST_F(Layers, ADisabledColliderKeepsItsLayerBit) {
  Thing a = Make("A", component_type::AABBCollider, Vector3f{0, 0, 0});
  a.collider->colliderTag = 3;
  physics().UpdateColliders();
  // The first update has set bit, centre and extents. Everything changed from here on must be
  // ignored by the second update while the collider is off.
  a.collider->isEnable = false;
  a.collider->colliderTag = 2;
  a.transform->mTrans = Vector3f{5, 0, 0};
  a.transform->mScale = Vector3f{2, 2, 2};
  physics().UpdateColliders();
  // 8 is 1 << 3, from the first tag; tag 2 would have given 4.
  EXPECT_EQ(a.collider->colliderTagBit, 8);
  EXPECT_EQ(a.box()->mCentre, Vector3f(0, 0, 0));
  EXPECT_EQ(a.box()->mExtents, Vector3f(1, 1, 1));
}

// Distances are in units of the direction's length: from 0 along 2, the bounds 1 and 3 are reached
// at 0.5 and 1.5. With a negative direction the upper bound is the entry: (3 - 4) / -2 = 0.5. A
// zero or NaN direction adds no distances, and the result is just whether the origin lies within
// the bounds.
TEST(RayIntersectAABB, OneAxisOfTheSlabTest) {
  struct Row {
    float min, max, origin, direction;
    bool result;
    std::vector<float> entries, exits;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Row rows[] = {
      {1, 3, 0, 2, true, {0.5f}, {1.5f}},
      {1, 3, 4, -2, true, {0.5f}, {1.5f}},
      {1, 3, 2, 0, true, {}, {}},
      {1, 3, 1, 0, true, {}, {}},  // bounds inclusive
      {1, 3, 3, 0, true, {}, {}},
      {1, 3, 0, 0, false, {}, {}},
      {1, 3, 2, nan, true, {}, {}},
      {1, 3, 5, nan, false, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.min << ".." << row.max << " from " << row.origin << " along "
                                      << row.direction);
    // The 9 already in each list shows that results are appended and earlier axes' distances are
    // kept.
    std::vector<float> entries{9}, exits{9};
    EXPECT_EQ(RayIntersectAABB(row.min, row.max, row.origin, row.direction, entries, exits), row.result);
    std::vector<float> wantEntries{9}, wantExits{9};
    wantEntries.insert(wantEntries.end(), row.entries.begin(), row.entries.end());
    wantExits.insert(wantExits.end(), row.exits.begin(), row.exits.end());
    EXPECT_EQ(entries, wantEntries);
    EXPECT_EQ(exits, wantExits);
  }
}

TEST(RayBox, HitsNeedBothDistancesAheadAndEntryBelowTheLimit) {
  // The extents are half sizes, so the box reaches from -1 to 1 on each axis.
  const Vector3f c{0, 0, 0}, e{1, 1, 1};
  // From outside along x: enters at 4, leaves at 6.
  EXPECT_TRUE(RayHitsBox(c, e, Vector3f{-5, 0, 0}, Vector3f{1, 0, 0}, 10));
  EXPECT_FLOAT_EQ(RayExitDistance(c, e, Vector3f{-5, 0, 0}, Vector3f{1, 0, 0}, 10), 6.0f);
  // The direction is normalised.
  EXPECT_FLOAT_EQ(RayExitDistance(c, e, Vector3f{-5, 0, 0}, Vector3f{3, 0, 0}, 10), 6.0f);
  // The limit is strict.
  EXPECT_FALSE(RayHitsBox(c, e, Vector3f{-5, 0, 0}, Vector3f{1, 0, 0}, 4));
  EXPECT_TRUE(RayHitsBox(c, e, Vector3f{-5, 0, 0}, Vector3f{1, 0, 0}, 4.0001f));
  // A ray that fails the limit has exit distance 0, not the 6 at which it would leave the box.
  EXPECT_EQ(RayExitDistance(c, e, Vector3f{-5, 0, 0}, Vector3f{1, 0, 0}, 4), 0.0f);
  // Starting inside never hits; pointing away never hits.
  EXPECT_FALSE(RayHitsBox(c, e, Vector3f{0, 0, 0}, Vector3f{1, 0, 0}, 10));
  // Here both distances lie behind the origin, at -6 and -4; from the centre only the entry does,
  // at -1.
  EXPECT_FALSE(RayHitsBox(c, e, Vector3f{-5, 0, 0}, Vector3f{-1, 0, 0}, 10));
  // Parallel to a face: only inside the slab, which includes its bounds.
  EXPECT_TRUE(RayHitsBox(c, e, Vector3f{-5, 1, 0}, Vector3f{1, 0, 0}, 10));
  EXPECT_FALSE(RayHitsBox(c, e, Vector3f{-5, 1.01f, 0}, Vector3f{1, 0, 0}, 10));
  // A zero direction has no entry and no exit: tEnter -FLT_MAX < 0.
  EXPECT_FALSE(RayHitsBox(c, e, Vector3f{0, 0, 0}, Vector3f{0, 0, 0}, 10));
  // RaySlabTest takes the two corners, not centre and extents. No axis yields a distance, so the
  // widest possible range remains.
  const RayBoxResult none = RaySlabTest(Vector3f{-1, -1, -1}, Vector3f{1, 1, 1}, Vector3f{}, Vector3f{});
  EXPECT_EQ(none.tEnter, -FLT_MAX);
  EXPECT_EQ(none.tExit, FLT_MAX);
  EXPECT_FALSE(none.hit);
}

class BoxRays : public PhysicsTest {};

TEST_F(BoxRays, TheColliderRayUsesTheTransformPositionNotTheOffset) {
  Thing box = Make("Box", component_type::AABBCollider, Vector3f{0, 0, 0}, Body::None);
  box.collider->offset = Vector3f{0, 5, 0};
  physics().UpdateColliders();
  EXPECT_EQ(box.box()->mCentre, Vector3f(0, 5, 0));
  // The ray goes down from 3 to the box about the transform, -1 to 1, entering at 2 and leaving at
  // 4. The box about mCentre, 4 to 6, would lie behind it.
  EXPECT_TRUE(box.box()->RayHits(Vector3f{0, 3, 0}, Vector3f{0, -1, 0}, 1000));
  EXPECT_FLOAT_EQ(box.box()->RayExitDistance(Vector3f{0, 3, 0}, Vector3f{0, -2, 0}, 1000), 4.0f);
  EXPECT_FALSE(box.box()->RayHits(Vector3f{0, 8, 0}, Vector3f{0, 1, 0}, 1000));
  // Without a transform there is no box to hit.
  box.box()->mTransform = nullptr;
  EXPECT_FALSE(box.box()->RayHits(Vector3f{0, 3, 0}, Vector3f{0, -1, 0}, 1000));
  EXPECT_EQ(box.box()->RayExitDistance(Vector3f{0, 3, 0}, Vector3f{0, -1, 0}, 1000), 0.0f);
}

TEST(SafeNormalize, UnitOrLeftAsItIs) {
  using physics::SafeNormalized;
  EXPECT_EQ(SafeNormalized(Vector3f{3, 0, 4}), Vector3f(0.6f, 0, 0.8f));
  EXPECT_EQ(SafeNormalized(Vector3f{0, 0, 0}), Vector3f(0, 0, 0));
  // Too short for its squared length: left as it is, never inf or NaN.
  EXPECT_EQ(SafeNormalized(Vector3f{1e-30f, 0, 0}), Vector3f(1e-30f, 0, 0));
  // The square, 1e-40, is not zero but lies below the smallest normal float, and that too counts
  // as too short.
  EXPECT_EQ(SafeNormalized(Vector3f{0, -1e-20f, 0}), Vector3f(0, -1e-20f, 0));
  // Long enough to overflow the squared length: still a unit vector.
  const Vector3f big = SafeNormalized(Vector3f{3e30f, 0, 4e30f});
  // The squares are near 1e61, far above FLT_MAX, yet the true length is 5e30, so x is 3 / 5.
  EXPECT_FLOAT_EQ(big.x, 0.6f);
  EXPECT_FLOAT_EQ(big.z, 0.8f);
  const float inf = std::numeric_limits<float>::infinity();
  const Vector3f notFinite = SafeNormalized(Vector3f{inf, 0, 0});
  // Dividing infinity by an infinite length would give NaN; the component stays infinite instead.
  EXPECT_EQ(notFinite.x, inf);
}

}  // namespace
