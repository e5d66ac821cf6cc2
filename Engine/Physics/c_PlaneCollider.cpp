#include "Engine/Physics/c_PlaneCollider.h"

const property::table& c_PlaneCollider::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_PlaneCollider>("c_PlaneCollider",
      property::BaseScope<c_Collider>("c_Collider"),
      Member<&c_PlaneCollider::mScale>("mScale"),
      Member<&c_PlaneCollider::mCentre>("mCentre"),
      Member<&c_PlaneCollider::mExtents>("mExtents"));
  return table;
}
