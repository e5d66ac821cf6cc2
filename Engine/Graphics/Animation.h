#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Graphics/Model.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector.h"

class c_Graphics;

// Skeletal animation: key interpolation, clip ranges and the per-component
// clock and pose. Key times, clip ranges and durations are in ticks; the
// clock counts seconds.
//
// Key choice, shared by both interpolations: a single key is returned as it
// is; otherwise the two keys around the tick are blended, by a factor that
// always stays within [0, 1]: at or before the first key's time the first key
// is held, at or after the last key's time the last one. Forward play blends
// from the earlier key, backward play from the later one; both give the same
// point between them. Two keys at the same time give the later one.

// Position or scaling at the tick; `none` when there are no keys ((0, 0, 0)
// for positions, pass (1, 1, 1) for scaling).
Vector3f InterpolatePosition(float tick, const std::vector<VectorKey>& keys, bool forward,
                             const Vector3f& none = Vector3f{});
// Rotation at the tick: the shortest-arc spherical blend of the two keys,
// normalised (a zero or non-finite result becomes (0, 0, 0, 1)). A single key
// is returned without normalising; no keys give (0, 0, 0, 1).
Quaternion InterpolateRotation(float tick, const std::vector<QuatKey>& keys, bool forward);

// The rotation matrix of a quaternion (x, y, z, w), exact for unit ones.
Matrix4x4 QuaternionMatrix(const Quaternion& q);

// The first animation's ticks per second as the clock uses it: the stored
// value rounded to float, or 25 when that is 0, negative, not finite (or
// rounds to 0 or infinity).
float AnimationTicksPerSecond(const Animation& animation);

// The tick range a component plays: clip `clip` of the model (which must be
// a valid index when the model has clips), or the whole first animation.
// A length that is negative or not finite counts as 0.
struct ClipRange {
  float start = 0.0f;
  float length = 0.0f;
};
ClipRange AnimationClipRange(const AnimatedModel& model, uint32_t clip);

// One component's step of the animation update: advances its clock by dt x
// playSpeed, handles the clip's end (loop, play once, backwards), and poses
// its bones. `frame` numbers the update, so that the model's global inverse
// is computed once per frame however many components share it. The model
// must have an animation.
void AnimateGraphics(c_Graphics& graphics, AnimatedModel& model, float dt, uint64_t frame);
