#pragma once
#include <vector>

#include "Engine/Math/Vector.h"

// Ray tests against axis-aligned boxes, shared by the editor's picking and
// the physics queries. Pure functions: no engine state is read.

// One axis of the slab test of a box [min, max]. A positive direction
// appends (min - origin) / direction to the entries and (max - origin) /
// direction to the exits; a negative one appends (max - origin) / direction
// to the entries and (min - origin) / direction to the exits; both answer
// true. A zero (or NaN) direction appends nothing and answers whether
// min <= origin <= max.
bool RayIntersectAABB(float min, float max, float origin, float direction, std::vector<float>& entries,
                      std::vector<float>& exits);

// The slab test of the box [lower, upper] on the world axes, x, y then z,
// stopping at the first axis that fails. tEnter is the largest entry
// (-FLT_MAX when there is none), tExit the smallest exit (FLT_MAX when there
// is none); the ray hits when tEnter <= tExit, tExit >= 0 and tEnter >= 0, so
// a ray starting inside the box does not hit it. The direction is used as
// given (parameters are in units of its length).
struct RayBoxResult {
  bool hit = false;
  float tEnter = 0.0f;
  float tExit = 0.0f;
};
RayBoxResult RaySlabTest(const Vector3f& lower, const Vector3f& upper, const Vector3f& origin,
                         const Vector3f& direction);

// The box centre +- halfExtents against a ray whose direction is normalised
// first (a zero direction stays zero): whether it hits with tEnter <
// maxDistance.
bool RayHitsBox(const Vector3f& centre, const Vector3f& halfExtents, const Vector3f& origin,
                const Vector3f& direction, float maxDistance);

// As RayHitsBox, answering tExit on such a hit and 0 otherwise.
float RayExitDistance(const Vector3f& centre, const Vector3f& halfExtents, const Vector3f& origin,
                      const Vector3f& direction, float maxDistance);
