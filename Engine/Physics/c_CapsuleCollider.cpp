#include "Engine/Physics/c_CapsuleCollider.h"

#include <cmath>

#include "Engine/Physics/PhysicsMath.h"

const property::table& c_CapsuleCollider::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_CapsuleCollider>("c_CapsuleCollider",
      property::BaseScope<c_Collider>("c_Collider"),
      Member<&c_CapsuleCollider::mHeight>("mHeight"),
      Member<&c_CapsuleCollider::mRadius>("mRadius"),
      Member<&c_CapsuleCollider::mCentre>("mCentre"));
  return table;
}

void c_CapsuleCollider::Update(CentreFrom from) {
  if (!BeginUpdate(from, mCentre)) return;
  EndUpdate(from, physics::IsFinite(mCentre) && std::isfinite(mHeight) && std::isfinite(mRadius));
}

bool c_CapsuleCollider::CollideCapsule(c_CapsuleCollider& other) {
  (void)other;
  return false;
}

bool c_CapsuleCollider::CollideSphere(c_SphereCollider& sphere) {
  (void)sphere;
  return false;
}

bool c_CapsuleCollider::CollidePlane(c_PlaneCollider& plane) {
  (void)plane;
  return false;
}
