// Degenerate geometry: coinciding centres, shapes of no size, touching at
// exactly zero penetration, contacts whose direction cannot be formed. No
// pair test may write a contact that is not a finite number, and a scene
// made of such shapes steps without a NaN or an infinity anywhere.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/physics_collisions/CollisionFixture.h"

namespace {
using namespace collision_test;

// Each row places a pair of awkward shapes around a point and hands back a closure that runs one
// pair test on them. The first test runs each closure alone at the origin, just after the
// colliders are updated. The second discards the closures, spreads the steppable rows along x and
// lets the stepped world find the contacts. Both judge only whether the numbers stay finite, so
// whether a pair reports an overlap does not matter here.
class Degenerate : public CollisionTest {
 protected:
  struct Row {
    const char* name;
    // Builds the shapes around `at` and returns the pair call; null axes
    // and the like are put in after the colliders' update, so such rows
    // cannot be stepped.
    std::function<std::function<bool()>(Vector3f at)> build;
    bool steppable = true;
  };

  Thing Sphere(Vector3f at, float r, Body body = Body::Dynamic) {
    Thing t = Make("Sphere", component_type::SphereCollider, at, body);
    t.As<c_SphereCollider>()->mRadius = r;
    return t;
  }
  // `h` is the distance from the centre to either end of the segment, not the whole length: with h
  // 1 and r 1 the segment runs from y -1 to 1 and the caps reach -2 and 2.
  Thing Capsule(Vector3f at, float h, float r, Body body = Body::Dynamic) {
    Thing t = Make("Capsule", component_type::CapsuleCollider, at, body);
    t.capsule()->mHeight = h;
    t.capsule()->mRadius = r;
    return t;
  }
  // The scale works as a half-extent: a scale of 1 puts the faces 1 away from the centre, and the
  // rows below count on that to touch exactly.
  Thing Box(Vector3f at, Vector3f scale, Body body = Body::Dynamic) {
    return Make("Box", component_type::AABBCollider, at, body, scale);
  }
  // The size goes into the collider's own mScale, while Box and Plane hand theirs to the entity
  // through Make.
  Thing Oriented(Vector3f at, Vector3f scale, Body body = Body::Dynamic) {
    Thing t = Make("Oriented", component_type::OOBBCollider, at, body);
    t.As<c_OOBBCollider>()->mScale = scale;
    return t;
  }
  // The rotation is set after Make, so the transform has to be updated again here. The plane gets
  // a dynamic body by default, so it too can receive contacts and fall in the stepped scene.
  Thing Plane(Vector3f at, Vector3f scale, Vector3f rotation = {}, Body body = Body::Dynamic) {
    Thing t = Make("Plane", component_type::PlaneCollider, at, body, scale);
    t.transform->mRotation = rotation;
    t.transform->Update();
    return t;
  }

  // The closures copy the Thing handles, not the components behind them, so a closure must be
  // called before DestroyAll.
  std::vector<Row> Rows() {
    using Call = std::function<bool()>;
    return {
        {"a sphere centred in a box, both moving",
         [this](Vector3f at) -> Call {
           Thing box = Box(at, {1, 1, 1}), sphere = Sphere(at, 1);
           return [=] { return box.box()->CollideSphere(*sphere.As<c_SphereCollider>()); };
         }},
        {"a sphere of no size on a box face",
         [this](Vector3f at) -> Call {
           // The sphere is a single point lying on the top face, at y 1, so the penetration is
           // exactly 0.
           Thing box = Box(at, {1, 1, 1}), sphere = Sphere(at + Vector3f{0, 1, 0}, 0);
           return [=] { return box.box()->CollideSphere(*sphere.As<c_SphereCollider>()); };
         }},
        {"a box of no size inside a sphere",
         [this](Vector3f at) -> Call {
           Thing box = Box(at, {0, 0, 0}), sphere = Sphere(at, 1);
           return [=] { return box.box()->CollideSphere(*sphere.As<c_SphereCollider>()); };
         }},
        {"a capsule of no size on a box corner",
         [this](Vector3f at) -> Call {
           // A single point at (1, 1, 1) touches three faces at once, so no face is nearer than
           // another.
           Thing box = Box(at, {1, 1, 1}), capsule = Capsule(at + Vector3f{1, 1, 1}, 0, 0);
           return [=] { return box.box()->CollideCapsule(*capsule.capsule()); };
         }},
        {"a capsule centred in a box, both moving",
         [this](Vector3f at) -> Call {
           Thing box = Box(at, {1, 1, 1}), capsule = Capsule(at, 1, 1);
           return [=] { return box.box()->CollideCapsule(*capsule.capsule()); };
         }},
        {"oriented boxes touching below, only the first moving",
         [this](Vector3f at) -> Call {
           // The half-extents add up to 1 + 1 = 2, the same as the distance between the centres,
           // so the boxes touch with no depth. Body::None leaves the first box as the only one
           // able to receive a contact.
           Thing a = Oriented(at, {1, 1, 1}), b = Oriented(at + Vector3f{0, -2, 0}, {1, 1, 1}, Body::None);
           return [=] { return a.As<c_OOBBCollider>()->CollideOOBB(*b.As<c_OOBBCollider>()); };
         }},
        {"oriented boxes of no size coinciding",
         [this](Vector3f at) -> Call {
           Thing a = Oriented(at, {0, 0, 0}), b = Oriented(at, {0, 0, 0});
           return [=] { return a.As<c_OOBBCollider>()->CollideOOBB(*b.As<c_OOBBCollider>()); };
         }},
        {"coinciding spheres",
         [this](Vector3f at) -> Call {
           // The radii add up to 2 while the centres are 0 apart: a full overlap with no line
           // between the centres to push along.
           Thing a = Sphere(at, 1), b = Sphere(at, 1);
           return [=] { return a.As<c_SphereCollider>()->CollideSphere(*b.As<c_SphereCollider>()); };
         }},
        {"coinciding spheres of no size",
         [this](Vector3f at) -> Call {
           Thing a = Sphere(at, 0), b = Sphere(at, 0);
           return [=] { return a.As<c_SphereCollider>()->CollideSphere(*b.As<c_SphereCollider>()); };
         }},
        // Far from the origin the nearest border point rounds onto the
        // sphere centre itself: an edge contact with no direction.
        {"a sphere centre on a plane's border",
         [this](Vector3f at) -> Call {
           // Floats near 1e8 are 8 apart. With `at` at the origin the border, 1e8 + 7.9, rounds to
           // 1e8 + 8, which is where the sphere's centre is.
           Thing plane = Plane(at + Vector3f{1e8f, 0, 0}, {7.9f, 1, 1});
           Thing sphere = Sphere(at + Vector3f{1e8f + 8.0f, 0, 0}, 0.5f);
           return [=] {
             // Checks that the row still reaches the edge case: the centre is 8 from the plane's
             // centre, past the extent of 7.9. Smaller coordinates or another extent could turn it
             // into a plain face contact without notice.
             const Vector3f v = sphere.As<c_SphereCollider>()->mCentre - plane.As<c_PlaneCollider>()->mCentre;
             EXPECT_GT(v.x, plane.As<c_PlaneCollider>()->mExtents.x) << "not an edge contact";
             return plane.As<c_PlaneCollider>()->CollideSphere(*sphere.As<c_SphereCollider>());
           };
         }},
        {"a sphere on a plane of no size",
         [this](Vector3f at) -> Call {
           // Only x and z span the surface, so zeros there shrink the plane to one point, here the
           // sphere's own centre.
           Thing plane = Plane(at, {0, 1, 0}), sphere = Sphere(at, 1);
           return [=] { return plane.As<c_PlaneCollider>()->CollideSphere(*sphere.As<c_SphereCollider>()); };
         }},
        {"a sphere on a plane whose axes were never set",
         [this](Vector3f at) -> Call {
           Thing plane = Plane(at, {1, 1, 1}), sphere = Sphere(at + Vector3f{0, 0.5f, 0}, 1);
           return [=] {
             // Cleared inside the closure because it runs after the colliders' update. With null
             // axes there is no normal, and a projection on any axis gives 0.
             plane.As<c_PlaneCollider>()->mAxes = {};
             return plane.As<c_PlaneCollider>()->CollideSphere(*sphere.As<c_SphereCollider>());
           };
         },
         false},
        {"coinciding capsules",
         [this](Vector3f at) -> Call {
           Thing a = Capsule(at, 1, 1), b = Capsule(at, 1, 1);
           return [=] { return a.capsule()->CollideCapsule(*b.capsule()); };
         }},
        {"capsules of no height, level",
         [this](Vector3f at) -> Call {
           // With no height each segment is a point, so the pair acts like two spheres of radius 1
           // whose centres are 0.5 apart.
           Thing a = Capsule(at, 0, 1), b = Capsule(at + Vector3f{0.5f, 0, 0}, 0, 1);
           return [=] { return a.capsule()->CollideCapsule(*b.capsule()); };
         }},
        {"capsules of no size coinciding",
         [this](Vector3f at) -> Call {
           Thing a = Capsule(at, 0, 0), b = Capsule(at, 0, 0);
           return [=] { return a.capsule()->CollideCapsule(*b.capsule()); };
         }},
        {"a sphere on a capsule's axis",
         [this](Vector3f at) -> Call {
           // The segment runs from y -1 to 1, so the sphere's centre at 0.5 lies on it and the
           // nearest point is the centre itself.
           Thing capsule = Capsule(at, 1, 1), sphere = Sphere(at + Vector3f{0, 0.5f, 0}, 1);
           return [=] { return capsule.capsule()->CollideSphere(*sphere.As<c_SphereCollider>()); };
         }},
        {"a sphere at a capsule's end point",
         [this](Vector3f at) -> Call {
           // The segment's upper end is at y 1, exactly where this sphere of no size is.
           Thing capsule = Capsule(at, 1, 1), sphere = Sphere(at + Vector3f{0, 1, 0}, 0);
           return [=] { return capsule.capsule()->CollideSphere(*sphere.As<c_SphereCollider>()); };
         }},
        {"a capsule on a tilted plane of no width",
         [this](Vector3f at) -> Call {
           // The width along x is 0 but the depth along z is 2, so the surface is a line, tilted
           // 30 degrees about z.
           Thing plane = Plane(at, {0, 1, 2}, {0, 0, 30}), capsule = Capsule(at + Vector3f{0, 1.5f, 0}, 1, 1);
           return [=] { return capsule.capsule()->CollidePlane(*plane.As<c_PlaneCollider>()); };
         }},
        {"a capsule on a tilted plane of no size",
         [this](Vector3f at) -> Call {
           Thing plane = Plane(at, {0, 1, 0}, {20, 0, 30}), capsule = Capsule(at + Vector3f{0, 0.5f, 0}, 1, 1);
           return [=] { return capsule.capsule()->CollidePlane(*plane.As<c_PlaneCollider>()); };
         }},
        {"a capsule of no size at a plane's centre",
         [this](Vector3f at) -> Call {
           Thing plane = Plane(at, {1, 1, 1}), capsule = Capsule(at, 0, 0);
           return [=] { return capsule.capsule()->CollidePlane(*plane.As<c_PlaneCollider>()); };
         }},
        {"a capsule on a plane whose first axis has no horizontal length",
         [this](Vector3f at) -> Call {
           Thing plane = Plane(at, {1, 1, 1}), capsule = Capsule(at + Vector3f{0.25f, 1, 0.25f}, 1, 1);
           return [=] {
             // The first axis points straight up, so its x and z parts are both 0. The second has
             // unit length (0.36 + 0.64 = 1) but is not perpendicular to the first or the third, a
             // set that no rotation gives.
             plane.As<c_PlaneCollider>()->mAxes = {Vector3f{0, 1, 0}, Vector3f{0, 0.6f, 0.8f}, Vector3f{0, 0, 1}};
             return capsule.capsule()->CollidePlane(*plane.As<c_PlaneCollider>());
           };
         },
         false},
        {"a capsule on a plane whose axes were never set",
         [this](Vector3f at) -> Call {
           Thing plane = Plane(at, {1, 1, 1}), capsule = Capsule(at + Vector3f{0, 1, 0}, 1, 1);
           return [=] {
             plane.As<c_PlaneCollider>()->mAxes = {};
             return capsule.capsule()->CollidePlane(*plane.As<c_PlaneCollider>());
           };
         },
         false},
    };
  }
};

TEST_F(Degenerate, EveryContactIsFinite) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    const std::function<bool()> test = row.build(Vector3f{});
    // Must stand between the build and the call: it brings the colliders up to date with the
    // shapes, and the closures that replace axes need to do so after it.
    physics().UpdateColliders();
    test();
    ExpectAllFinite(row.name);
    DestroyAll();
  }
}

// The same shapes side by side in one scene, every body falling under
// gravity, for two seconds.
TEST_F(Degenerate, ASteppedSceneOfThemStaysFinite) {
  int i = 0;
  for (const Row& row : Rows()) {
    // The returned closure is dropped and the entities stay in the world. Rows that replace axes
    // do so only inside that closure, so here they would be ordinary planes.
    if (row.steppable) row.build(Vector3f{static_cast<float>(i) * 100.0f, 0, 0});
    // Counts skipped rows too, so a row's place depends only on its index: row 12 stands at x 1200
    // although row 11 is left out.
    ++i;
  }
  for (c_Rigidbody* body : physics().rigidbodyManager.mDenseList) {
    body->mUseGravity = true;
    // Friction is switched on so that the sliding part of a contact is worked out as well.
    body->mFriction = 0.5f;
  }
  for (int frame = 0; frame < 120; ++frame) {
    Step();
    ExpectAllFinite("frame " + std::to_string(frame));
    // A bad value tends to spread in later frames, so the run stops at the first frame that shows
    // one.
    if (HasFailure()) break;
  }
}

}  // namespace
