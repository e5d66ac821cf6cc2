#include "Engine/Physics/c_AABBCollider.h"

#include <cmath>

#include "Engine/Physics/PhysicsMath.h"
#include "Engine/Physics/RayTests.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/Transform/c_Transform.h"

const property::table& c_AABBCollider::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_AABBCollider>("c_AABBCollider",
      property::BaseScope<c_Collider>("c_Collider"),
      Member<&c_AABBCollider::mScale>("mScale"),
      Member<&c_AABBCollider::mCentre>("mCentre"),
      Member<&c_AABBCollider::mExtents>("mExtents"),
      Member<&c_AABBCollider::mRotationAffect90>("mRotationAffect90"));
  return table;
}

void c_AABBCollider::Update(CentreFrom from) {
  if (!BeginUpdate(from, mCentre)) return;
  mExtents = mTransform->mScale * mScale;
  EndUpdate(from, physics::IsFinite(mCentre) && physics::IsFinite(mExtents));
}

bool c_AABBCollider::CollideAABB(c_AABBCollider& other) {
  if (!PassesPairGuard(other)) return false;

  const Vector3f d = other.mCentre - mCentre;
  const float p[3] = {(mExtents.x + other.mExtents.x) - std::fabs(d.x),
                      (mExtents.y + other.mExtents.y) - std::fabs(d.y),
                      (mExtents.z + other.mExtents.z) - std::fabs(d.z)};
  if (p[0] <= 0.0f || p[1] <= 0.0f || p[2] <= 0.0f) {
    RemoveTriggerContact(*this, other);
    MarkTriggerExit(*this, other);
    return false;
  }
  AddTriggerContact(*this, other);
  MarkTriggerEnterStay(*this, other);
  if (isTrigger || other.isTrigger) return true;

  // The axis of least overlap, the vertical one preferred, then Z, then X.
  int axis;
  if (p[0] >= p[1] && p[2] >= p[1]) {
    axis = 1;
  } else if (p[0] >= p[2] && p[1] >= p[2]) {
    axis = 2;
  } else {
    axis = 0;
  }
  const float dk = axis == 0 ? d.x : axis == 1 ? d.y : d.z;
  // The other box goes towards + when it lies on the + side, else towards -
  // (so coinciding centres send it towards -); this box the opposite way.
  const float otherSign = dk > 0.0f ? 1.0f : -1.0f;

  const bool thisDynamic = IsDynamic();
  const bool otherDynamic = other.IsDynamic();
  if (!thisDynamic && !otherDynamic) return true;
  const float amount = thisDynamic && otherDynamic ? p[axis] * 0.5f : p[axis];
  auto along = [axis](float v) {
    Vector3f c{};
    (axis == 0 ? c.x : axis == 1 ? c.y : c.z) = v;
    return c;
  };
  if (otherDynamic) {
    const Vector3f correction = along(otherSign * amount);
    other.mRigidbody->AddContact(other.PositionFrom(other.mCentre) + correction, correction, this, nullptr,
                                 Vector3f{});
  }
  if (thisDynamic) {
    const Vector3f correction = along(-otherSign * amount);
    mRigidbody->AddContact(PositionFrom(mCentre) + correction, correction, &other, nullptr, Vector3f{});
  }
  return true;
}

bool c_AABBCollider::CollideSphere(c_SphereCollider& sphere) {
  (void)sphere;
  return false;
}

bool c_AABBCollider::CollideCapsule(c_CapsuleCollider& capsule) {
  (void)capsule;
  return false;
}

bool c_AABBCollider::RayHits(const Vector3f& origin, const Vector3f& direction, float maxDistance) const {
  if (!mTransform) return false;
  return RayHitsBox(mTransform->mTrans, mExtents, origin, direction, maxDistance);
}

float c_AABBCollider::RayExitDistance(const Vector3f& origin, const Vector3f& direction, float maxDistance) const {
  if (!mTransform) return 0.0f;
  return ::RayExitDistance(mTransform->mTrans, mExtents, origin, direction, maxDistance);
}
