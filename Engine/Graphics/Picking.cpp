// Picking: the entity under a ray, tested against a box around every
// transform (its scale as half extents around its position).
#include <cmath>

#include "Engine/Core/Entity.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Physics/RayTests.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/Transform/s_Transform.h"

namespace {
// Boxes entered farther along the ray than this are never picked.
constexpr float kPickLimit = 10000000.0f;

// Half extents below this are grown by kSmallGrowth, so that thin objects
// stay pickable.
constexpr float kSmallExtent = 0.8f;
constexpr float kSmallGrowth = 1.6f;

float PickExtent(float scale) {
  // A mirrored transform has a negative scale: the box is the same.
  const float h = std::fabs(scale);
  return h < kSmallExtent ? h * kSmallGrowth : h;
}
}  // namespace

Entity* s_Graphics::PickEntity(const Vector3f& origin, const Vector3f& direction, Vector3f* hitPoint) {
  if (!g_s_Transform) return nullptr;
  // A camera field set to infinity or NaN (by a script or the inspector)
  // gives a ray that meets nothing.
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z) ||
      !std::isfinite(direction.x) || !std::isfinite(direction.y) || !std::isfinite(direction.z)) {
    return nullptr;
  }
  float best = kPickLimit;
  Entity* result = nullptr;
  for (c_Transform* transform : g_s_Transform->transformManager.mDenseList) {
    const Vector3f h{PickExtent(transform->mScale.x), PickExtent(transform->mScale.y),
                     PickExtent(transform->mScale.z)};
    const Vector3f c = transform->mTrans;
    const RayBoxResult r = RaySlabTest(c - h, c + h, origin, direction);
    if (!r.hit || !(r.tEnter < best)) continue;
    // A transform whose entity is gone picks nothing.
    Entity* entity = FindEntity(transform->entityID);
    if (!entity) continue;
    best = r.tEnter;
    result = entity;
    if (hitPoint) *hitPoint = origin + direction * r.tEnter;
  }
  return result;
}
