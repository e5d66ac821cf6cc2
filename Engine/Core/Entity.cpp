/*
 * Groups an entity's components by type id and answers lookups from those lists. The entity does
 * not own the components: attaching sets their owner id and detaching just drops the pointer, so
 * deletion is left to others.
 */
#include "Engine/Core/Entity.h"

#include <algorithm>

#include "Engine/UI/c_UI.h"

Entity::Entity(uint32_t id) : mName("Entity" + std::to_string(id)), mID(id) {}

void Entity::AttachComponent(ComponentBase* component) {
  if (!component) return;
  component->entityID = mID;
  mComponents[component->GetType()].push_back(component);
}

bool Entity::DetachComponent(ComponentBase* component) {
  if (!component) return false;
  auto list = mComponents.find(component->GetType());
  if (list == mComponents.end()) return false;
  auto it = std::find(list->second.begin(), list->second.end(), component);
  if (it == list->second.end()) return false;
  list->second.erase(it);
  if (list->second.empty()) mComponents.erase(list);
  return true;
}

ComponentBase* Entity::FirstOfType(int type) const {
  auto list = mComponents.find(type);
  if (list == mComponents.end() || list->second.empty()) return nullptr;
  return list->second.front();
}

c_UI* Entity::GetUIComponent() { return GetComponent<c_UI>(); }

ComponentBase* Entity::fGetComponent(int type) {
  // Type 4 is a question, not a list: the loop tries each collider kind in turn, so an entity with
  // an AABB and a capsule answers the capsule.
  if (type != component_type::Collider) return FirstOfType(type);
  for (int kind : {component_type::CapsuleCollider, component_type::AABBCollider, component_type::OOBBCollider,
                   component_type::SphereCollider, component_type::PlaneCollider}) {
    if (ComponentBase* c = FirstOfType(kind)) return c;
  }
  return nullptr;
}

// operator[] makes the missing entry, which is why FirstOfType also tests for an empty list. The
// reference goes stale when DetachComponent erases the emptied type.
std::vector<ComponentBase*>& Entity::GetComponentList(int type) { return mComponents[type]; }

std::vector<ComponentBase*> Entity::fGetComponents(int type) { return mComponents[type]; }

std::deque<ComponentBase*> Entity::GetColliders() {
  std::deque<ComponentBase*> colliders;
  for (int kind : {component_type::AABBCollider, component_type::SphereCollider, component_type::CapsuleCollider,
                   component_type::PlaneCollider}) {
    auto list = mComponents.find(kind);
    if (list == mComponents.end()) continue;
    colliders.insert(colliders.end(), list->second.begin(), list->second.end());
  }
  return colliders;
}
