#include "Engine/Physics/c_OOBBCollider.h"

const property::table& c_OOBBCollider::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_OOBBCollider>("c_OOBBCollider",
      property::BaseScope<c_Collider>("c_Collider"),
      Member<&c_OOBBCollider::mScale>("mScale"),
      Member<&c_OOBBCollider::mCentre>("mCentre"),
      Member<&c_OOBBCollider::mExtents>("mExtents"));
  return table;
}
