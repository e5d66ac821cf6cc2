#include "Engine/Physics/RayTests.h"

#include <algorithm>
#include <cfloat>

#include "Engine/Physics/PhysicsMath.h"

bool RayIntersectAABB(float min, float max, float origin, float direction, std::vector<float>& entries,
                      std::vector<float>& exits) {
  if (direction > 0.0f) {
    entries.push_back((min - origin) / direction);
    exits.push_back((max - origin) / direction);
    return true;
  }
  if (direction < 0.0f) {
    exits.push_back((min - origin) / direction);
    entries.push_back((max - origin) / direction);
    return true;
  }
  return min <= origin && origin <= max;
}

RayBoxResult RaySlabTest(const Vector3f& lower, const Vector3f& upper, const Vector3f& origin,
                         const Vector3f& direction) {
  // Main thread only; the lists keep their capacity between calls.
  static thread_local std::vector<float> entries;
  static thread_local std::vector<float> exits;
  entries.clear();
  exits.clear();
  RayBoxResult result;
  if (!RayIntersectAABB(lower.x, upper.x, origin.x, direction.x, entries, exits) ||
      !RayIntersectAABB(lower.y, upper.y, origin.y, direction.y, entries, exits) ||
      !RayIntersectAABB(lower.z, upper.z, origin.z, direction.z, entries, exits)) {
    return result;
  }
  result.tEnter = -FLT_MAX;
  for (float t : entries) result.tEnter = std::max(result.tEnter, t);
  result.tExit = FLT_MAX;
  for (float t : exits) result.tExit = std::min(result.tExit, t);
  result.hit = result.tEnter <= result.tExit && result.tExit >= 0.0f && result.tEnter >= 0.0f;
  return result;
}

namespace {
RayBoxResult BoxTest(const Vector3f& centre, const Vector3f& halfExtents, const Vector3f& origin,
                     const Vector3f& direction) {
  return RaySlabTest(centre - halfExtents, centre + halfExtents, origin, physics::SafeNormalized(direction));
}
}  // namespace

bool RayHitsBox(const Vector3f& centre, const Vector3f& halfExtents, const Vector3f& origin,
                const Vector3f& direction, float maxDistance) {
  const RayBoxResult r = BoxTest(centre, halfExtents, origin, direction);
  return r.hit && r.tEnter < maxDistance;
}

float RayExitDistance(const Vector3f& centre, const Vector3f& halfExtents, const Vector3f& origin,
                      const Vector3f& direction, float maxDistance) {
  const RayBoxResult r = BoxTest(centre, halfExtents, origin, direction);
  return r.hit && r.tEnter < maxDistance ? r.tExit : 0.0f;
}
