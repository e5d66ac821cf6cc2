// The physics queries against small scenes: nearest box, box ignoring
// floors, tag hit, nearest capsule, nearest plane and the capsule overlap.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "tests/physics_collisions/CollisionFixture.h"

namespace {
using namespace collision_test;

// Builds small scenes of boxes, capsules and planes, casts rays or compares capsules in them, and
// checks which entity answers. The helpers place the entities, then UpdateColliders or a full step
// brings the collider shapes up to date before a query reads them. Table rows pair a query with
// the expected entity name or truth value. Creation order is part of the expectation, since of two
// boxes entered at the same distance the earlier one wins. Limits are exclusive throughout: a hit
// exactly at the maximum distance does not count.
class Queries : public CollisionTest {
 protected:
  // The box reaches 1 unit from its centre along each axis, so one placed at x = 5 is entered at
  // distance 4 by a ray along +X from the origin. It has no body, so nothing moves it.
  Thing Box(const std::string& name, Vector3f at, const std::string& tag = "") {
    return Make(name, component_type::AABBCollider, at, Body::None, Vector3f{1, 1, 1}, tag);
  }
  // h is half the length of the inner segment and r the radius around it, so the defaults cover 2
  // units above and below the centre. Both are written after Make, so the scene needs a collider
  // update before a query.
  Thing Capsule(const std::string& name, Vector3f at, float h = 1, float r = 1) {
    Thing t = Make(name, component_type::CapsuleCollider, at, Body::None);
    t.capsule()->mHeight = h;
    t.capsule()->mRadius = r;
    return t;
  }
  // The half extent goes in as the entity's X and Z scale. The rotation, in degrees, is set after
  // Make, so the transform is updated by hand before the colliders take their axes from it.
  Thing Plane(const std::string& name, Vector3f at, float half, Vector3f rotation = {}) {
    Thing t = Make(name, component_type::PlaneCollider, at, Body::None, Vector3f{half, 1, half});
    t.transform->mRotation = rotation;
    t.transform->Update();
    return t;
  }
  // Turns a miss into text, so that hits and misses can be compared with the same column of a
  // table.
  static std::string NameOf(const Entity* e) { return e ? e->mName : "none"; }

  struct RayRow {
    const char* what;
    Vector3f origin, direction;
    float maxDistance;
    const char* want;
  };
};

// Box order and spacing carry the cases here: First and Tie are both entered at x = 4, Ghost lies
// alone above the origin, and Orphan lies below it in front of Under.
TEST_F(Queries, RayCastNearestAABB) {
  Box("First", {5, 0, 0});
  Box("Second", {10, 0, 0});
  Box("Tie", {5, 0.5f, 0});  // entered at the same distance as First, later in the list
  Thing ghost = Box("Ghost", {0, 6, 0});
  Thing orphan = Box("Orphan", {0, -6, 0});
  Box("Under", {0, -12, 0});
  // The shapes are brought up to date first; the flags and the owner id are changed only
  // afterwards.
  physics().UpdateColliders();
  ghost.collider->isEnable = false;
  ghost.collider->isTrigger = true;
  orphan.collider->entityID = 999999;  // its owner is gone
  // The diagonal ray reaches x = 4 at y = 3 - 0.6 * 4 = 0.6, inside the height of both First and
  // Tie, so list order decides again. Downwards, Orphan would be entered at 5 and Under at 11; the
  // ownerless box must not end the search.
  const RayRow rows[] = {
      {"nearest of two", {0, 0, 0}, {1, 0, 0}, 100, "First"},
      {"a direction that is not unit", {0, 0, 0}, {3, 0, 0}, 100, "First"},
      {"the entry distance is not below the limit", {0, 0, 0}, {1, 0, 0}, 4, "none"},
      {"just above the entry distance", {0, 0, 0}, {1, 0, 0}, 4.001f, "First"},
      {"on equal distances the earlier box", {0, 0.25f, 0}, {1, 0, 0}, 100, "First"},
      {"starting inside a box skips it", {5, 0, 0}, {1, 0, 0}, 100, "Second"},
      {"away from every box", {0, 0, 0}, {-1, 0, 0}, 100, "none"},
      {"a zero direction", {0, 0, 0}, {0, 0, 0}, 100, "none"},
      {"parallel, off the box", {0, 1.6f, 0}, {1, 0, 0}, 100, "none"},
      {"parallel, on the box's bound", {0, 1, 0}, {1, 0, 0}, 100, "First"},
      {"a disabled trigger still answers", {0, 0, 0}, {0, 1, 0}, 100, "Ghost"},
      {"a box whose owner is gone is passed over", {0, 0, 0}, {0, -1, 0}, 100, "Under"},
      {"diagonal", {0, 3, 0}, {1, -0.6f, 0}, 100, "First"},
  };
  for (const RayRow& row : rows) {
    EXPECT_EQ(NameOf(physics().RayCastNearestAABB(row.origin, row.direction, row.maxDistance)), row.want)
        << row.what;
  }
  // Gives the collider its real owner back, so that the two agree again when the test ends.
  orphan.collider->entityID = orphan.entity->mID;
}

// Ground and Crate share the tag Floor under different names, so it is the tag that excludes them.
// Wall is entered at 20 - 1 = 19, which makes a limit of 19 a miss.
TEST_F(Queries, RayCastNearestAABBIgnoringFloor) {
  Box("Ground", {5, 0, 0}, "Floor");
  Box("Talk", {10, 0, 0}, "Dialogue");
  Box("ActualShadow", {15, 0, 0}, "Shadow");
  Box("Wall", {20, 0, 0});
  Box("Crate", {0, 5, 0}, "Floor");
  physics().UpdateColliders();
  const RayRow rows[] = {
      {"past a floor, a dialogue box and the shadow", {0, 0, 0}, {1, 0, 0}, 100, "Wall"},
      // The boxes passed over do not shorten the search.
      {"the wall beyond the limit", {0, 0, 0}, {1, 0, 0}, 19, "none"},
      {"only a floor", {0, 0, 0}, {0, 1, 0}, 100, "none"},
      {"starting in the wall", {20, 0, 0}, {1, 0, 0}, 100, "none"},
  };
  for (const RayRow& row : rows) {
    EXPECT_EQ(NameOf(physics().RayCastNearestAABBIgnoringFloor(row.origin, row.direction, row.maxDistance)),
              row.want)
        << row.what;
  }
  // The plain cast answers the floor.
  EXPECT_EQ(NameOf(physics().RayCastNearestAABB({0, 0, 0}, {1, 0, 0}, 100)), "Ground");
}

// Unlike the nearest casts this answers yes or no: a box with the wanted tag counts even when
// another one stands in front of it.
TEST_F(Queries, RayHitsTag) {
  Box("Near", {5, 0, 0}, "Wall");
  Box("Far", {10, 0, 0}, "Enemy");
  Box("Near2", {15, 0, 0}, "Wall");
  physics().UpdateColliders();
  struct Row {
    Vector3f origin, direction;
    const char* tag;
    float maxDistance;
    bool want;
  };
  // Near is entered at 4, Far at 9 and Near2 at 14. The ray starting inside Far skips it and then
  // meets only a Wall, hence false for Enemy.
  const Row rows[] = {
      {{0, 0, 0}, {1, 0, 0}, "Enemy", 100, true},  // behind a wall: any box on the ray counts
      {{0, 0, 0}, {1, 0, 0}, "Wall", 100, true},
      {{0, 0, 0}, {1, 0, 0}, "Enemy", 9, false},  // entered at 9: not below
      {{0, 0, 0}, {1, 0, 0}, "Enemy", 9.5f, true},
      {{10, 0, 0}, {1, 0, 0}, "Enemy", 100, false},  // starting inside it
      {{0, 0, 0}, {1, 0, 0}, "Enem", 100, false},   // the whole tag
      {{0, 0, 0}, {-1, 0, 0}, "Wall", 100, false},
  };
  for (const Row& row : rows) {
    // The rows carry no description, so tag, origin and limit identify a failing one.
    EXPECT_EQ(physics().RayHitsTag(row.origin, row.direction, row.tag, row.maxDistance), row.want)
        << row.tag << " " << Text(row.origin) << " " << row.maxDistance;
  }
}

TEST_F(Queries, RayCastNearestCapsule) {
  Thing first = Capsule("First", {5, 0, 0});
  Capsule("Second", {10, 0, 0});
  // Off would be met at 3 - 0.5 = 2.5, ahead of First, if it were enabled. Capsules differ from
  // boxes here: a disabled box still answers its ray cast, a disabled capsule does not.
  Thing off = Capsule("Off", {3, 0, 0}, 1, 0.5f);
  off.collider->isEnable = false;
  Capsule("Tall", {0, 0, 8}, 5, 1);
  physics().UpdateColliders();
  // The capsule to pass over is named by its collider pointer, not by its entity.
  const auto* ignoreFirst = first.capsule();
  struct Row {
    const char* what;
    Vector3f origin, direction;
    const c_CapsuleCollider* ignored;
    float maxDistance;
    const char* want;
  };
  // Heights are measured from the clamped segment point: at y = 1.9 the ray passes 0.9 above
  // First's top end, within the radius of 1, and at 2.1 it passes 1.1 above and misses. The
  // vertical rays compare the horizontal offset alone: 0.5 and 0.9 hit, 1.1 does not.
  const Row rows[] = {
      {"the nearest, past a disabled one", {0, 0, 0}, {1, 0, 0}, nullptr, 100, "First"},
      {"the ignored one is passed over", {0, 0, 0}, {1, 0, 0}, ignoreFirst, 100, "Second"},
      // First is met at 5 - 1 = 4.
      {"the hit is not below the limit", {0, 0, 0}, {1, 0, 0}, nullptr, 4, "none"},
      {"just above the hit", {0, 0, 0}, {1, 0, 0}, nullptr, 4.01f, "First"},
      // Inside: a negative distance, which beats the one ahead.
      {"starting inside", {5, 0, 0}, {1, 0, 0}, nullptr, 100, "First"},
      {"behind the origin", {0, 0, 0}, {-1, 0, 0}, nullptr, 100, "none"},
      // Over the top: the segment point is clamped to the top end (y = 1).
      {"grazing the top end sphere", {0, 1.9f, 0}, {1, 0, 0}, nullptr, 100, "First"},
      {"passing over", {0, 2.1f, 0}, {1, 0, 0}, nullptr, 100, "none"},
      // A vertical ray meets the sphere around the centre, whatever the
      // height.
      {"straight down beside the axis", {5, 50, 0.5f}, {0, -1, 0}, nullptr, 100, "First"},
      {"straight down past the tall one's end", {0, 50, 8.9f}, {0, -1, 0}, nullptr, 100, "Tall"},
      {"straight down off the radius", {5, 50, 1.1f}, {0, -1, 0}, nullptr, 100, "none"},
      {"a zero direction", {0, 0, 0}, {0, 0, 0}, nullptr, 100, "none"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(NameOf(physics().RayCastNearestCapsule(row.origin, row.direction, row.ignored, row.maxDistance)),
              row.want)
        << row.what;
  }
}

TEST_F(Queries, RayCastNearestPlane) {
  Plane("Top", {0, 0, 0}, 1);
  Plane("Low", {0, -5, 0}, 4);
  // A wall facing -X (turned about Z), behind both horizontal planes in the
  // list.
  Plane("Wall", {5, 0, 0}, 1, {0, 0, 90});
  physics().UpdateColliders();
  // A plane is passed over when its centre lies behind the origin, even if the ray crosses it.
  // From (2, -4, 0) along (0.6, -0.8, 0) the ray meets Low at distance 1.25 and x = 2.75, inside
  // its border, but the offset to the centre, (-2, -1, 0), gives -1.2 + 0.8 = -0.4 along the ray.
  const RayRow rows[] = {
      {"the nearer of two", {0, 5, 0}, {0, -1, 0}, 100, "Top"},
      {"on the border counts", {1, 5, 1}, {0, -1, 0}, 100, "Top"},
      {"past the border, the lower one", {1.01f, 5, 0}, {0, -1, 0}, 100, "Low"},
      {"from below", {0, -1, 0}, {0, 1, 0}, 100, "Top"},
      {"at distance 0", {0.5f, 0, 0.5f}, {0, -1, 0}, 100, "Top"},
      // The distance is in units of the direction's length.
      {"a long direction", {0, 5, 0}, {0, -2, 0}, 2.6f, "Top"},
      {"a long direction, not below the limit", {0, 5, 0}, {0, -2, 0}, 2.5f, "none"},
      {"the centre behind the origin", {2, -4, 0}, {0.6f, -0.8f, 0}, 100, "none"},
      {"parallel, off the planes", {-3, 2, 0}, {1, 0, 0}, 100, "none"},
      // In the top plane: no distance there, and the wall ahead answers.
      {"in a plane", {-5, 0, 0}, {1, 0, 0}, 100, "Wall"},
      {"in a plane, the wall beyond the limit", {-5, 0, 0}, {1, 0, 0}, 9, "none"},
      {"away from all", {0, 5, 0}, {0, 1, 0}, 100, "none"},
  };
  for (const RayRow& row : rows) {
    EXPECT_EQ(NameOf(physics().RayCastNearestPlane(row.origin, row.direction, row.maxDistance)), row.want)
        << row.what;
  }
}

TEST_F(Queries, CapsulesOverlap) {
  struct Row {
    const char* what;
    Vector3f b;
    bool want;
  };
  // With both half heights and radii 1, contact is at 2 sideways and at 4 end to end. The diagonal
  // row leaves end points 1.9 apart on two axes, about 2.69 in all, so it misses; the row below
  // has ends 1.5 and 1 apart, about 1.80, and overlaps.
  const Row rows[] = {
      {"exactly touching side by side", {2, 0.5f, 0}, true},
      {"just apart side by side", {2.01f, 0, 0}, false},
      {"exactly touching end to end", {0, 4, 0}, true},
      {"just apart end to end", {0, 4.01f, 0}, false},
      {"below", {0, -3.5f, 1}, true},
      {"over the gap, diagonal", {1.9f, 3.9f, 0}, false},
      {"coinciding", {0, 0, 0}, true},
  };
  for (const Row& row : rows) {
    Thing a = Capsule("A", {0, 0, 0});
    Thing b = Capsule("B", row.b);
    physics().UpdateColliders();
    EXPECT_EQ(physics().CapsulesOverlap(a.capsule(), b.capsule()), row.want) << row.what;
    // Leaves the next row with only its own pair.
    DestroyAll();
  }

  Thing a = Capsule("A", {0, 0, 0});
  Thing b = Capsule("B", {1, 0, 0});
  physics().UpdateColliders();
  // The baseline: the pair overlaps as placed, so a false answer below comes from the one
  // condition changed.
  ASSERT_TRUE(physics().CapsulesOverlap(a.capsule(), b.capsule()));
  EXPECT_FALSE(physics().CapsulesOverlap(a.capsule(), nullptr));
  EXPECT_FALSE(physics().CapsulesOverlap(nullptr, b.capsule()));
  // Takes effect without a collider update in between, whereas the layer changes below are
  // followed by one.
  b.collider->isEnable = false;
  EXPECT_FALSE(physics().CapsulesOverlap(a.capsule(), b.capsule()));
  b.collider->isEnable = true;
  // Layers: 3 meets 1 but not 3.
  a.collider->colliderTag = 3;
  physics().UpdateColliders();
  EXPECT_TRUE(physics().CapsulesOverlap(a.capsule(), b.capsule()));
  b.collider->colliderTag = 3;
  physics().UpdateColliders();
  EXPECT_FALSE(physics().CapsulesOverlap(a.capsule(), b.capsule()));
  // Two capsules of one entity.
  b.collider->colliderTag = a.collider->colliderTag = 1;
  // Both tags are back at 1, so layers no longer separate anything; what rules this pair out is
  // the shared owner.
  auto* second = static_cast<c_CapsuleCollider*>(factory().AddComponent(a.entity, component_type::CapsuleCollider, true));
  physics().UpdateColliders();
  EXPECT_FALSE(physics().CapsulesOverlap(a.capsule(), second));
}

// The queries after real steps: they read the shapes where the last step
// left them, and a level change between two casts reaches nothing freed.
TEST_F(Queries, CastsFollowTheStepAndSurviveALevelChange) {
  Floor(0.0f);
  Thing ball = Make("Ball", component_type::CapsuleCollider, Vector3f{0, 3, 0});
  // With half height and radius 0.5 the ball comes to rest with its centre at y = 1, the height of
  // the capsule ray below.
  ball.capsule()->mHeight = 0.5f;
  ball.capsule()->mRadius = 0.5f;
  ball.body->mUseGravity = true;
  Thing crate = Make("Crate", component_type::AABBCollider, Vector3f{6, 4, 0});
  crate.body->mUseGravity = true;
  // Long enough for the ball to fall 2 units and the crate 3. At rest the crate spans y = 0 to 2,
  // and the two stay apart along X.
  for (int i = 0; i < 180; ++i) Step();
  // The crate rests on the floor: a horizontal ray at 0.5 meets it, one at
  // 3 passes over.
  EXPECT_EQ(NameOf(physics().RayCastNearestAABBIgnoringFloor({-10, 0.5f, 0}, {1, 0, 0}, 100)), "Crate");
  EXPECT_EQ(NameOf(physics().RayCastNearestAABBIgnoringFloor({-10, 3, 0}, {1, 0, 0}, 100)), "none");
  EXPECT_EQ(NameOf(physics().RayCastNearestCapsule({-10, 1, 0}, {1, 0, 0}, nullptr, 100)), "Ball");
  // Make was given no tag for the crate, so this relies on the tag test accepting its name.
  EXPECT_TRUE(physics().RayHitsTag({6, 10, 0}, {0, -1, 0}, "Crate", 100));

  DestroyAll();
  // No step or collider update runs between the destruction and these casts, so the queries
  // themselves have to cope with an emptied scene.
  EXPECT_EQ(physics().RayCastNearestAABB({-10, 0.5f, 0}, {1, 0, 0}, 100), nullptr);
  EXPECT_EQ(physics().RayCastNearestCapsule({-10, 1, 0}, {1, 0, 0}, nullptr, 100), nullptr);
  EXPECT_FALSE(physics().RayHitsTag({6, 10, 0}, {0, -1, 0}, "Crate", 100));
  Thing next = Make("Next", component_type::AABBCollider, Vector3f{0, 0, 0}, Body::None);
  Step();
  // Compares the pointer rather than the name: the answer must be the new entity itself, whose
  // shape the single step has made ready.
  EXPECT_EQ(physics().RayCastNearestAABB({-10, 0, 0}, {1, 0, 0}, 100), next.entity);
}

}  // namespace
