#pragma once
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "Engine/Math/Vector.h"

// Constants and small helpers of the physics step. Results depend on exact
// float values, so the constants are written as their bit patterns.
namespace physics {

constexpr float FromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

// The longest step the bodies advance by in one frame (0.0167 s).
inline constexpr float kMaxStep = FromBits(0x3c88ce70u);
// The damping factor applied to every velocity change (0.99).
inline constexpr float kDamping = FromBits(0x3f7d70a4u);
// The downward pull, times gravity, of a player or enemy leaving the ground
// (-0.167).
inline constexpr float kGroundPull = FromBits(0xbe2b020cu);
// The small vertical push that stands in for a zero correction (0.00001).
inline constexpr float kEpsilon = FromBits(0x3727c5acu);
// A bounce is dropped vertically when its length is below gravity / 24.5.
inline constexpr float kBounceDivisor = 24.5f;

inline bool IsFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline bool IsZero(const Vector3f& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// v / |v|, the one normalisation of the physics code. A vector whose length
// cannot be formed (zero, or so short that its squared length is not a
// normal float) stays as it is, and so does one that is not finite. A finite
// vector too long for its squared length is scaled down by a power of two
// (exact) first.
inline Vector3f SafeNormalized(Vector3f v) {
  float sq = v.SquaredLength();
  if (!IsFinite(v)) return v;
  if (sq > FLT_MAX) {
    v *= 0x1p-64f;
    sq = v.SquaredLength();
  }
  if (!(sq >= FLT_MIN)) return v;
  const float len = std::sqrt(sq);
  v.x /= len;
  v.y /= len;
  v.z /= len;
  return v;
}

inline void SafeNormalize(Vector3f& v) { v = SafeNormalized(v); }

// Whether SafeNormalized gives a unit vector (rather than leaving v as it is).
inline bool CanNormalize(const Vector3f& v) {
  if (!IsFinite(v)) return false;
  const float sq = v.SquaredLength();
  return sq > FLT_MAX || sq >= FLT_MIN;
}

}  // namespace physics
