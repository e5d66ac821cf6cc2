#include "Engine/Physics/c_SphereCollider.h"

const property::table& c_SphereCollider::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_SphereCollider>("c_SphereCollider",
      property::BaseScope<c_Collider>("c_Collider"),
      Member<&c_SphereCollider::mRadius>("mRadius"),
      Member<&c_SphereCollider::mCentre>("mCentre"));
  return table;
}
