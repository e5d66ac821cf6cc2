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
}
