#include "Engine/Physics/c_SphereCollider.h"

#include <cmath>

#include "Engine/Physics/PhysicsMath.h"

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
  EndUpdate(from, physics::IsFinite(mCentre) && std::isfinite(mRadius));
}

bool c_SphereCollider::CollideSphere(c_SphereCollider& other) {
  (void)other;
  return false;
}
