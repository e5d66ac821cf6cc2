#include "Engine/Physics/c_Collider.h"

#include "Engine/Physics/c_Rigidbody.h"

c_Collider::c_Collider() { LiveRegistry<c_Collider>::Add(this); }

c_Collider::c_Collider(const c_Collider& other) : ComponentBase(), mAABB(other.mAABB) {
  LiveRegistry<c_Collider>::Add(this);
}

c_Collider::~c_Collider() {
  LiveRegistry<c_Collider>::Remove(this);
  if (mTree) mTree->RemoveObject(this);
  for (c_Rigidbody* body : LiveRegistry<c_Rigidbody>::All()) {
    if (body->mCollider == this) body->mCollider = nullptr;
  }
  for (c_Collider* collider : LiveRegistry<c_Collider>::All()) {
    if (collider->mLastExited == this) collider->mLastExited = nullptr;
  }
}

const property::table& c_Collider::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_Collider>("c_Collider",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<&c_Collider::isEnable>("isEnable"),
      Member<&c_Collider::isTrigger>("isTrigger"),
      Member<&c_Collider::colliderTag>("colliderTag"),
      Member<&c_Collider::offset>("offset"));
  return table;
}
