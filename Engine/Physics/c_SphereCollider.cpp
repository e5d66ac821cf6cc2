/*
 * Tests spheres against each other and turns an overlap into contacts for the rigid bodies to
 * resolve later. Update settles the centre first, since CollideSphere measures from mCentre on
 * both sides. CollideSphere adds contacts but moves no body itself.
 */
#include "Engine/Physics/c_SphereCollider.h"

#include <cmath>

#include "Engine/Physics/PhysicsMath.h"
#include "Engine/Physics/c_Rigidbody.h"

const property::table& c_SphereCollider::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_SphereCollider>("c_SphereCollider",
      property::BaseScope<c_Collider>("c_Collider"),
      Member<&c_SphereCollider::mRadius>("mRadius"),
      Member<&c_SphereCollider::mCentre>("mCentre"));
  return table;
}

void c_SphereCollider::Update(CentreFrom from) {
  if (!BeginUpdate(from, mCentre)) return;
  // Finiteness matters to the pair test: with a NaN centre or radius its "apart" comparison is
  // false, so the pair would count as overlapping.
  EndUpdate(from, physics::IsFinite(mCentre) && std::isfinite(mRadius));
}

bool c_SphereCollider::CollideSphere(c_SphereCollider& other) {
  if (!PassesPairGuard(other)) return false;

  const Vector3f between = other.mCentre - mCentre;
  const float reach = mRadius + other.mRadius;
  // Comparing squares spares the square root for pairs that are apart.
  if (between.SquaredLength() > reach * reach) return ApartKeepingRecords(other);
  // The pair still reports an overlap here, but neither body gets a contact.
  if (!TouchingKeepingRecords(other)) return true;

  // Radii of 1 and 1 with centres 1.5 apart give reach 2 and penetration 0.5.
  const float pen = reach - between.Length();
  // From this sphere towards the other; zero when the centres coincide.
  const Vector3f n = physics::SafeNormalized(between);
  const Vector3f push = n * pen;
  const bool thisDynamic = IsDynamic();
  const bool otherDynamic = other.IsDynamic();
  if (thisDynamic && otherDynamic) {
    // Each takes the whole penetration and learns the other's momentum,
    // which the bodies exchange when they resolve.
    mRigidbody->AddContact(PositionFrom(mCentre) - push, -n, &other, other.mRigidbody,
                           other.mRigidbody->mVelocity * other.mRigidbody->mMass);
    other.mRigidbody->AddContact(other.PositionFrom(other.mCentre) + push, n, this, mRigidbody,
                                 mRigidbody->mVelocity * mRigidbody->mMass);
  } else if (thisDynamic) {
    // Without a second dynamic body there is no momentum to exchange, hence the null body and zero
    // vector.
    mRigidbody->AddContact(PositionFrom(mCentre) - push, -n, &other, nullptr, Vector3f{});
  } else if (otherDynamic) {
    other.mRigidbody->AddContact(other.PositionFrom(other.mCentre) + push, n, this, nullptr, Vector3f{});
  }
  return true;
}
