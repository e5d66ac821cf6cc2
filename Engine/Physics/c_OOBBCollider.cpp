/*
 * Keeps an oriented box in step with its transform and tests it against another such box. Update
 * writes the centre and axes that CollideOOBB reads, so both boxes must be updated before the pair
 * is tested. The test stops at the first face axis that shows a gap; otherwise the smallest
 * overlap becomes contacts on the bodies that can move, which c_Rigidbody::ResolveContacts turns
 * into position and velocity.
 */
#include "Engine/Physics/c_OOBBCollider.h"

#include <cmath>

#include "Engine/Graphics/Rotation.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Physics/PhysicsMath.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Transform/c_Transform.h"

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
  // On false the previous axes, extents, layer bit and left-out mark all stay, since EndUpdate is
  // not reached either.
  if (!BeginUpdate(from, mCentre)) return;
  mExtents = mTransform->mScale * mScale;
  const Vector3f& angles = mTransform->mRotation;
  Matrix4x4 q;
  Matrix4x4::Multiply(q, MakeRotation(angles.x, Vector3f{1, 0, 0}), MakeRotation(angles.y, Vector3f{0, 1, 0}));
  Matrix4x4::Multiply(q, q, MakeRotation(angles.z, Vector3f{0, 0, 1}));
  for (int i = 0; i < 3; ++i) mAxes[static_cast<size_t>(i)] = Vector3f{q(0, i), q(1, i), q(2, i)};
  // mScale is checked too because the pair test sizes the boxes by it.
  EndUpdate(from, physics::IsFinite(mCentre) && physics::IsFinite(mExtents) && physics::IsFinite(mScale) &&
                      physics::IsFinite(mAxes[0]) && physics::IsFinite(mAxes[1]) && physics::IsFinite(mAxes[2]));
}

float c_OOBBCollider::ProjectedRadius(const Vector3f& axis, const c_OOBBCollider& a, const c_OOBBCollider& b) {
  float radius = 0.0f;
  const float aScale[3] = {a.mScale.x, a.mScale.y, a.mScale.z};
  const float bScale[3] = {b.mScale.x, b.mScale.y, b.mScale.z};
  // The absolute value lets an axis widen the radius whichever way it points: two aligned boxes
  // with mScale 1 reach 1 + 1 = 2 along x.
  for (size_t i = 0; i < 3; ++i) radius += std::fabs(aScale[i] * a.mAxes[i].Dot(axis));
  for (size_t i = 0; i < 3; ++i) radius += std::fabs(bScale[i] * b.mAxes[i].Dot(axis));
  return radius;
}

bool c_OOBBCollider::CollideOOBB(c_OOBBCollider& other) {
  // A refused pair leaves before the trigger records are touched, so an overlap already noted
  // stays noted.
  if (!PassesPairGuard(other)) return false;
  // The test measures between the two transforms.
  if (!mTransform || !other.mTransform) return false;

  c_OOBBCollider& a = *this;
  c_OOBBCollider& b = other;
  const Vector3f t = b.mTransform->mTrans - a.mTransform->mTrans;

  // Face axes only: a's three, then b's three. The push kept is a world-axis
  // vector chosen by the index of the box axis, the first of the least
  // penetrations.
  Vector3f m{};
  for (size_t k = 0; k < 6; ++k) {
    const size_t index = k % 3;
    const Vector3f& axis = k < 3 ? a.mAxes[index] : b.mAxes[index];
    const float projected = std::fabs(t.Dot(axis));
    const float radius = ProjectedRadius(axis, a, b);
    if (projected > radius) return ApartKeepingRecords(other);
    const float pen = radius - projected;
    Vector3f candidate{};
    (index == 0 ? candidate.x : index == 1 ? candidate.y : candidate.z) = pen;
    // With aligned boxes of mScale 1 and t = (1.5, 0, 0), the x overlap is 2 - 1.5 = 0.5 and the
    // other two are 2, so m ends as (0.5, 0, 0); b's equal x overlap does not replace it.
    if (k == 0 || m.Length() > pen) m = candidate;
  }
  if (!TouchingKeepingRecords(other)) return true;

  // With m = (0.5, 0, 0), t.x = 1.5 selects positive and t.x = -1.5 selects negative.
  const bool positive = (m.x > 0.0f && t.x > 0.0f) || (m.y > 0.0f && t.y > 0.0f) || (m.z > 0.0f && t.z > 0.0f);
  const bool negative = (t.x < 0.0f && m.y == 0.0f && m.z == 0.0f) || (t.y < 0.0f && m.x == 0.0f && m.z == 0.0f) ||
                        (t.z < 0.0f && m.x == 0.0f && m.y == 0.0f);
  const bool aDynamic = a.IsDynamic();
  const bool bDynamic = b.IsDynamic();
  const Vector3f e{physics::kEpsilon, physics::kEpsilon, physics::kEpsilon};
  const Vector3f aPosition = a.PositionFrom(a.mCentre);
  const Vector3f bPosition = b.PositionFrom(b.mCentre);
  // The contacts of one direction; sign +1 when b lies on the positive side.
  auto respond = [&](float sign) {
    const Vector3f push = m * sign;
    if (aDynamic && bDynamic) {
      // No collider is named, so the ground rules in ResolveContacts pass these contacts over.
      a.mRigidbody->AddContact(aPosition - push, -push, nullptr, nullptr, Vector3f{});
      b.mRigidbody->AddContact(bPosition + push, push, nullptr, nullptr, Vector3f{});
    } else if (bDynamic) {
      b.mRigidbody->AddContact(bPosition + push + e * sign, push, nullptr, nullptr, Vector3f{});
    } else if (aDynamic) {
      // A penetration of exactly 0 leaves the normal zero.
      a.mRigidbody->AddContact(aPosition - push - e * sign, physics::SafeNormalized(-push), nullptr, nullptr,
                               Vector3f{});
    }
  };
  if (positive) respond(1.0f);
  if (negative) respond(-1.0f);
  return true;
}
