/*
 * Stores what identifies a collider or body instead of its address, and looks the object up again
 * on each Get through the managers of g_s_Physics. The constructors copy the ids once, so the
 * object must already have its final ids by then. Without a physics system, Get answers null even
 * for a set reference.
 */
#include "Engine/Physics/PhysicsRefs.h"

#include "Engine/Physics/s_Physics.h"

namespace {
template <typename T>
c_Collider* Lookup(const ComponentManager<T>& manager, uint32_t instanceId, uint32_t entityId) {
  T* c = manager.Get(BaseHandle{0, instanceId, false});
  // With id 5 stored for entity 12, finding id 5 under entity 20 gives null.
  return c && c->entityID == entityId ? c : nullptr;
}
}  // namespace

ColliderRef::ColliderRef(const c_Collider* collider) {
  if (!collider) return;
  mSet = true;
  mKind = collider->GetType();
  mInstanceId = collider->id.instance_id;
  mEntityId = collider->entityID;
}

c_Collider* ColliderRef::Get() const {
  if (!mSet || !g_s_Physics) return nullptr;
  // The stored kind picks the manager to search; a kind without a case resolves to null although
  // IsSet stays true.
  switch (mKind) {
    case component_type::PlaneCollider:
      return Lookup(g_s_Physics->planeColliderManager, mInstanceId, mEntityId);
    case component_type::AABBCollider:
      return Lookup(g_s_Physics->aabbColliderManager, mInstanceId, mEntityId);
    case component_type::OOBBCollider:
      return Lookup(g_s_Physics->oobbColliderManager, mInstanceId, mEntityId);
    case component_type::SphereCollider:
      return Lookup(g_s_Physics->sphereColliderManager, mInstanceId, mEntityId);
    case component_type::CapsuleCollider:
      return Lookup(g_s_Physics->capsuleColliderManager, mInstanceId, mEntityId);
    default:
      return nullptr;
  }
}

BodyRef::BodyRef(const c_Rigidbody* body) {
  if (!body) return;
  mSet = true;
  mInstanceId = body->id.instance_id;
  mEntityId = body->entityID;
}

c_Rigidbody* BodyRef::Get() const {
  if (!mSet || !g_s_Physics) return nullptr;
  c_Rigidbody* body = g_s_Physics->rigidbodyManager.Get(BaseHandle{0, mInstanceId, false});
  return body && body->entityID == mEntityId ? body : nullptr;
}
