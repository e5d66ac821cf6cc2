// The colliders' wire shapes in the renderer's debug queue.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Graphics/DebugShapeQueue.h"
#include "tests/support/PhysicsFixture.h"

namespace {
using namespace physics_test;

class DebugShapes : public PhysicsTest {};

void ExpectPoint(const Vector3f& got, const Vector3f& want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST_F(DebugShapes, BoxesSpheresCapsulesAndPlanesAreQueuedOrientedBoxesAreNot) {
  Thing e = Make("E", component_type::AABBCollider, Vector3f{1, 2, 3}, Body::None, Vector3f{2, 1, 1});
  e.transform->mRotation = Vector3f{0, 90, 0};
  e.transform->Update();
  auto* sphere = static_cast<c_SphereCollider*>(factory().AddComponent(e.entity, component_type::SphereCollider, true));
  auto* capsule =
      static_cast<c_CapsuleCollider*>(factory().AddComponent(e.entity, component_type::CapsuleCollider, true));
  auto* plane = static_cast<c_PlaneCollider*>(factory().AddComponent(e.entity, component_type::PlaneCollider, true));
  factory().AddComponent(e.entity, component_type::OOBBCollider, true);
  e.collider->offset = Vector3f{0, 1, 0};
  sphere->mRadius = 0.5f;
  sphere->offset = Vector3f{0, 0, 1};
  capsule->mRadius = 0.25f;
  capsule->mHeight = 2.0f;
  plane->mScale = Vector3f{3, 0, 1};
  physics().UpdateColliders();

  DebugShapeQueue& queue = g_s_Graphics->debugQueue;
  physics().DrawColliderDebugShapes(e.entity);
  ASSERT_EQ(queue.count, 4);
  // Boxes, spheres, capsules, planes, in that order; all red.
  EXPECT_EQ(queue.entries[0].shapeKey, DebugShapeQueue::kCube);
  EXPECT_EQ(queue.entries[1].shapeKey, DebugShapeQueue::kSphere);
  EXPECT_EQ(queue.entries[2].shapeKey, DebugShapeQueue::kCapsule);
  EXPECT_EQ(queue.entries[3].shapeKey, DebugShapeQueue::kCube);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(queue.entries[static_cast<size_t>(i)].colourIndex, 2);

  // The box: at position + offset, scaled by its half extents (2, 1, 1),
  // not turned.
  ExpectPoint(queue.entries[0].model.TransformPoint(Vector3f{1, 1, 1}), Vector3f{3, 4, 4});
  // The sphere: turned with the transform (90 degrees about Y takes +X to
  // -Z) and scaled by its radius.
  ExpectPoint(queue.entries[1].model.TransformPoint(Vector3f{1, 0, 0}), Vector3f{1, 2, 3.5f});
  // The capsule: radius across, height up, not turned.
  ExpectPoint(queue.entries[2].model.TransformPoint(Vector3f{1, 1, 0}), Vector3f{1.25f, 4, 3});
  // The plane: turned, scaled by its extents (6, 0, 1).
  ExpectPoint(queue.entries[3].model.TransformPoint(Vector3f{1, 0, 0}), Vector3f{1, 2, -3});

  // The next frame's queue is refilled in place.
  queue.Clear();
  physics().DrawColliderDebugShapes(e.entity);
  EXPECT_EQ(queue.count, 4);
  EXPECT_EQ(queue.entries.size(), 4u);

  // Without a transform or an entity nothing is queued.
  queue.Clear();
  physics().DrawColliderDebugShapes(nullptr);
  factory().RemoveComponent(e.entity, e.transform);
  physics().DrawColliderDebugShapes(e.entity);
  EXPECT_EQ(queue.count, 0);
}

}  // namespace
