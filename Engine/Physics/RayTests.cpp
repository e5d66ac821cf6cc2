#include "Engine/Physics/RayTests.h"

#include <algorithm>
#include <cfloat>

#include "Engine/Physics/PhysicsMath.h"

namespace {
// One axis of the slab test: the entry and exit parameters of a ray with a
// non-zero direction component (count 1), or none (count 0) and whether the
// origin lies within [min, max] for a zero (or NaN) one.
struct SlabAxis {
  bool pass = true;
  bool has = false;
  float entry = 0.0f;
  float exit = 0.0f;
};

inline SlabAxis TestAxis(float min, float max, float origin, float direction) {
  SlabAxis axis;
  if (direction > 0.0f) {
    axis.has = true;
    axis.entry = (min - origin) / direction;
    axis.exit = (max - origin) / direction;
  } else if (direction < 0.0f) {
    axis.has = true;
    axis.exit = (min - origin) / direction;
    axis.entry = (max - origin) / direction;
  } else {
    axis.pass = min <= origin && origin <= max;
  }
  return axis;
}
}  // namespace

bool RayIntersectAABB(float min, float max, float origin, float direction, std::vector<float>& entries,
                      std::vector<float>& exits) {
  const SlabAxis axis = TestAxis(min, max, origin, direction);
  if (axis.has) {
    entries.push_back(axis.entry);
    exits.push_back(axis.exit);
  }
  return axis.pass;
}

// The same as running RayIntersectAABB for x, y and z into two lists and
// taking the largest entry and the smallest exit, without the lists.
RayBoxResult RaySlabTest(const Vector3f& lower, const Vector3f& upper, const Vector3f& origin,
                         const Vector3f& direction) {
  const SlabAxis axes[3] = {TestAxis(lower.x, upper.x, origin.x, direction.x),
                            TestAxis(lower.y, upper.y, origin.y, direction.y),
                            TestAxis(lower.z, upper.z, origin.z, direction.z)};
  RayBoxResult result;
  if (!axes[0].pass || !axes[1].pass || !axes[2].pass) return result;
  result.tEnter = -FLT_MAX;
  result.tExit = FLT_MAX;
  for (const SlabAxis& axis : axes) {
    if (!axis.has) continue;
    result.tEnter = std::max(result.tEnter, axis.entry);
    result.tExit = std::min(result.tExit, axis.exit);
  }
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
