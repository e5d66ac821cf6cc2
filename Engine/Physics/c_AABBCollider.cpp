#include "Engine/Physics/c_AABBCollider.h"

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
