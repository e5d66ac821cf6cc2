// Picking: the entity whose transform box a ray enters first.
#include <gtest/gtest.h>

#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/support/GraphicsFixture.h"

namespace {

class PickingTest : public graphics_test::EngineTest {
 protected:
  void SetUp() override { Start(false); }
  Entity* Box(const Vector3f& position, const Vector3f& scale = {1, 1, 1}) {
    // The empty model name leaves the transform alone to define the box. Its scale acts as half
    // extents: scale 1 at z = -10 spans -11 to -9.
    return AddObject(position, scale, {}, "");
  }
};

TEST_F(PickingTest, RayAgainstOneBox) {
  struct Case {
    const char* name;
    Vector3f boxAt, scale, origin, direction;
    bool picked;
    // Measured in multiples of the direction, not in world units: with direction (0, 0, -3) the
    // face at distance 9 is reached at 9 / 3 = 3.
    float entry;  // of the hit point along the direction
  };
  // The entry is the near face: 10 - 1 = 9, or 10 - 0.8 = 9.2 for the grown box. A box that the
  // origin lies in is not picked at all, so the boxes around a camera do not block what is in
  // front of it.
  const Case cases[] = {
      {"straight at it", {0, 0, -10}, {1, 1, 1}, {0, 0, 0}, {0, 0, -1}, true, 9.0f},
      {"origin inside", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, -1}, false, 0},
      {"behind the origin", {0, 0, 10}, {1, 1, 1}, {0, 0, 0}, {0, 0, -1}, false, 0},
      {"parallel, within the slab", {0, 0.9f, -10}, {1, 1, 1}, {0, 0, 0}, {0, 0, -1}, true, 9.0f},
      {"parallel, outside the slab", {0, 1.1f, -10}, {1, 1, 1}, {0, 0, 0}, {0, 0, -1}, false, 0},
      {"parallel, on the slab's face", {0, 1.0f, -10}, {1, 1, 1}, {0, 0, 0}, {0, 0, -1}, true, 9.0f},
      // 0.5 is grown to 0.8: a ray 0.7 off the centre still hits.
      {"small scale grown", {0, 0.7f, -10}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, {0, 0, -1}, true, 9.2f},
      {"scale 0.8 kept", {0, 0.9f, -10}, {0.8f, 0.8f, 0.8f}, {0, 0, 0}, {0, 0, -1}, false, 0},
      {"mirrored", {0, 0, -10}, {-2, 1, -1}, {0, 0, 0}, {0, 0, -1}, true, 9.0f},
      {"unnormalised direction", {0, 0, -10}, {1, 1, 1}, {0, 0, 0}, {0, 0, -3}, true, 3.0f},
      {"entered beyond the limit", {0, 0, -10000005}, {1, 1, 1}, {0, 0, 0}, {0, 0, -1}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity* box = Box(c.boxAt, c.scale);
    // No case can produce -99, so finding it afterwards shows that a miss leaves the output
    // untouched.
    Vector3f hit{-99, -99, -99};
    Entity* picked = graphics().PickEntity(c.origin, c.direction, &hit);
    EXPECT_EQ(picked, c.picked ? box : nullptr);
    if (c.picked) {
      const Vector3f expected = c.origin + c.direction * c.entry;
      EXPECT_NEAR(hit.x, expected.x, 1e-3f);
      EXPECT_NEAR(hit.y, expected.y, 1e-3f);
      EXPECT_NEAR(hit.z, expected.z, 1e-2f);
    } else {
      EXPECT_EQ(hit.x, -99.0f);
    }
    // Without the hit-point output the answer is the same.
    EXPECT_EQ(graphics().PickEntity(c.origin, c.direction), picked);
    // The boxes of earlier cases stay in the scene, so each is moved far off the rays. Otherwise
    // the first one, entered at 9, would be picked in the "origin inside" case that expects
    // nothing.
    box->GetComponent<c_Transform>()->mTrans = Vector3f{1e9f, 1e9f, 1e9f};
  }
}

TEST_F(PickingTest, NearestEntryWinsAndTiesKeepTheFirst) {
  // The farther box is created first, so simply returning the first hit would fail here.
  Entity* far = Box({0, 0, -20});
  Entity* nearer = Box({0, 0, -10});
  EXPECT_EQ(graphics().PickEntity({0, 0, 0}, {0, 0, -1}), nearer);
  // Same entry distance: the first in the manager's order stays.
  Entity* twin = Box({0.5f, 0, -10});
  // The twin is shifted by 0.5 but still spans x from -0.5 to 1.5, so the ray enters both at 9.
  // Only a strictly smaller entry may replace the current pick.
  EXPECT_EQ(graphics().PickEntity({0, 0, 0}, {0, 0, -1}), nearer);
  (void)far;
  (void)twin;
}

TEST_F(PickingTest, TransformOfAMissingEntityPicksNothingAndHidesNothing) {
  Entity* behind = Box({0, 0, -20});
  Entity* stale = Box({0, 0, -10});
  // The transform's owner id no longer names an entity.
  stale->GetComponent<c_Transform>()->entityID = 4000;
  // The stale box is entered at 9 and the one behind at 19. An unresolved owner has to be skipped
  // before its distance counts as the nearest, or the result would be null.
  EXPECT_EQ(graphics().PickEntity({0, 0, 0}, {0, 0, -1}), behind);
}

}  // namespace
