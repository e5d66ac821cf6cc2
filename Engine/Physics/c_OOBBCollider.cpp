#include "Engine/Physics/c_OOBBCollider.h"

#include <cmath>

#include "Engine/Math/Matrix4x4.h"
#include "Engine/Physics/PhysicsMath.h"
#include "Engine/Transform/c_Transform.h"

namespace {
// The right-handed turn by `degrees` about a unit axis, built the way the
// transform builds its rotations.
Matrix4x4 TurnAbout(float degrees, const Vector3f& axis) {
  const float a = degrees * 3.1415927f / 180.0f;
  const float c = std::cos(a);
  const float s = std::sin(a);
  const float k = 1.0f - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  Matrix4x4 m;
  m(0, 0) = x * x * k + c;
  m(0, 1) = x * y * k - z * s;
  m(0, 2) = x * z * k + y * s;
  m(1, 0) = x * y * k + z * s;
  m(1, 1) = y * y * k + c;
  m(1, 2) = y * z * k - x * s;
  m(2, 0) = x * z * k - y * s;
  m(2, 1) = y * z * k + x * s;
  m(2, 2) = z * z * k + c;
  return m;
}
}  // namespace

const property::table& c_OOBBCollider::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_OOBBCollider>("c_OOBBCollider",
      property::BaseScope<c_Collider>("c_Collider"),
      Member<&c_OOBBCollider::mScale>("mScale"),
      Member<&c_OOBBCollider::mCentre>("mCentre"),
      Member<&c_OOBBCollider::mExtents>("mExtents"));
  return table;
}

void c_OOBBCollider::Update(CentreFrom from) {
  if (!BeginUpdate(from, mCentre)) return;
  mExtents = mTransform->mScale * mScale;
  const Vector3f& angles = mTransform->mRotation;
  Matrix4x4 q;
  Matrix4x4::Multiply(q, TurnAbout(angles.x, Vector3f{1, 0, 0}), TurnAbout(angles.y, Vector3f{0, 1, 0}));
  Matrix4x4::Multiply(q, q, TurnAbout(angles.z, Vector3f{0, 0, 1}));
  for (int i = 0; i < 3; ++i) mAxes[static_cast<size_t>(i)] = Vector3f{q(0, i), q(1, i), q(2, i)};
  EndUpdate(from, physics::IsFinite(mCentre) && physics::IsFinite(mExtents) && physics::IsFinite(mScale) &&
                      physics::IsFinite(mAxes[0]) && physics::IsFinite(mAxes[1]) && physics::IsFinite(mAxes[2]));
}

bool c_OOBBCollider::CollideOOBB(c_OOBBCollider& other) {
  (void)other;
  return false;
}
