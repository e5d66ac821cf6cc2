#include "Engine/Physics/c_CapsuleCollider.h"

const property::table& c_CapsuleCollider::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_CapsuleCollider>("c_CapsuleCollider",
      property::BaseScope<c_Collider>("c_Collider"),
      Member<&c_CapsuleCollider::mHeight>("mHeight"),
      Member<&c_CapsuleCollider::mRadius>("mRadius"),
      Member<&c_CapsuleCollider::mCentre>("mCentre"));
  return table;
}
