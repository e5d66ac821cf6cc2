#include "Engine/Physics/c_AABBCollider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
  const Vector3f centre = mCentre;
  const Vector3f extents = mExtents;
  if (!BeginUpdate(from, mCentre)) return;
  mExtents = mTransform->mScale * mScale;
  if (std::memcmp(&centre, &mCentre, sizeof centre) != 0 || std::memcmp(&extents, &mExtents, sizeof extents) != 0)
    ShapesEdited();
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

namespace {
float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

// The point of the box centre +- e nearest to p.
Vector3f NearestInBox(const Vector3f& centre, const Vector3f& e, const Vector3f& p) {
  return Vector3f{Clamp(p.x, centre.x - e.x, centre.x + e.x), Clamp(p.y, centre.y - e.y, centre.y + e.y),
                  Clamp(p.z, centre.z - e.z, centre.z + e.z)};
}

// The push (p - q) / |p - q| * (r - |p - q|) of a round shape of radius r
// whose nearest point to the box is p, out of the box point q; zero when the
// two coincide.
Vector3f PushOut(const Vector3f& p, const Vector3f& q, float r) {
  const Vector3f diff = p - q;
  return physics::SafeNormalized(diff) * (r - diff.Length());
}
}  // namespace

bool c_AABBCollider::CollideSphere(c_SphereCollider& sphere) {
  if (!PassesPairGuard(sphere)) return false;

  const Vector3f& s = sphere.mCentre;
  const Vector3f q = NearestInBox(mCentre, mExtents, s);
  // Touching counts.
  if ((s - q).SquaredLength() > sphere.mRadius * sphere.mRadius) return ApartKeepingRecords(sphere);
  if (!TouchingKeepingRecords(sphere)) return true;

  // The push of the sphere out of the box; a centre inside the box gets
  // only a small push up.
  Vector3f push = PushOut(s, q, sphere.mRadius);
  if (physics::IsZero(push)) push.y = physics::kEpsilon;

  const bool boxDynamic = IsDynamic();
  const bool sphereDynamic = sphere.IsDynamic();
  if (boxDynamic) {
    // Both dynamic: each side takes the whole push, the box with a unit
    // normal.
    const Vector3f normal = sphereDynamic ? physics::SafeNormalized(-push) : -push;
    mRigidbody->AddContact(PositionFrom(mCentre) - push, normal, &sphere, nullptr, Vector3f{});
  }
  if (sphereDynamic) {
    sphere.mRigidbody->AddContact(sphere.PositionFrom(s) + push, push, this, nullptr, Vector3f{});
  }
  return true;
}

bool c_AABBCollider::CollideCapsule(c_CapsuleCollider& capsule) {
  if (!PassesPairGuard(capsule)) return false;

  // The point of the capsule's segment nearest the box centre in height,
  // then the box point nearest to that.
  const Vector3f& c = capsule.mCentre;
  const float h = capsule.mHeight;
  const Vector3f s{c.x, c.y + Clamp(mCentre.y - c.y, -h, h), c.z};
  const Vector3f q = NearestInBox(mCentre, mExtents, s);
  if ((s - q).Length() > capsule.mRadius) return ApartKeepingRecords(capsule);
  if (!TouchingKeepingRecords(capsule)) return true;

  Vector3f push = PushOut(s, q, capsule.mRadius);
  if (push.y == 0.0f) push.y = physics::kEpsilon;

  const bool boxDynamic = IsDynamic();
  const bool capsuleDynamic = capsule.IsDynamic();
  if (boxDynamic) mRigidbody->AddContact(PositionFrom(mCentre) - push, -push, &capsule, nullptr, Vector3f{});
  if (capsuleDynamic) {
    // A capsule sees boxes only from above or below: its normal is vertical
    // (and none at all when the box moves too); the sideways push is in the
    // position alone.
    const Vector3f normal = boxDynamic ? Vector3f{} : Vector3f{0.0f, push.y, 0.0f};
    capsule.mRigidbody->AddContact(capsule.PositionFrom(c) + push, normal, this, nullptr, Vector3f{});
  }
  return true;
}

bool c_AABBCollider::RayHits(const Vector3f& origin, const Vector3f& direction, float maxDistance) const {
  if (!mTransform) return false;
  return RayHitsBox(mTransform->mTrans, mExtents, origin, direction, maxDistance);
}

float c_AABBCollider::RayExitDistance(const Vector3f& origin, const Vector3f& direction, float maxDistance) const {
  if (!mTransform) return 0.0f;
  return ::RayExitDistance(mTransform->mTrans, mExtents, origin, direction, maxDistance);
}
