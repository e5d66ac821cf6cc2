/*
 * Resolves references by looking up an id and then comparing serials, so a reused id does not pass
 * for the old target. Entities are sought in the factory, archetype records by serial alone,
 * components through the manager of their type. The EntityRef constructor picks the kind once, and
 * Get repeats the matching lookup at each use.
 */
#include "Engine/Core/ObjectRef.h"

#include "Engine/Core/ArchetypeRecord.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"

namespace object_ref {

Entity* FindEntity(uint32_t id, uint64_t serial) {
  if (!g_Engine) return nullptr;
  auto& entities = g_Engine->factory.mEntities;
  auto it = entities.find(id);
  // If entity 5 with serial 40 dies and a new 5 has serial 90, asking for (5, 40) gives null.
  return it != entities.end() && it->second.mSerial.value == serial ? &it->second : nullptr;
}

Entity* FindDetachedEntity(uint64_t serial) { return ArchetypeRecord::FindBySerial(serial); }

ComponentBase* FindComponent(uint32_t type, uint32_t instance, uint64_t serial) {
  if (!g_Engine) return nullptr;
  BaseManager* manager = g_Engine->factory.FindManager(type);
  if (!manager) return nullptr;
  ComponentBase* component = manager->GetById(instance);
  return component && component->mSerial.value == serial ? component : nullptr;
}

}  // namespace object_ref

EntityRef::EntityRef(const Entity* entity) {
  if (!entity) return;
  const uint64_t serial = entity->mSerial.value;
  // Compares addresses too, so only the very object that is filed counts.
  if (object_ref::FindEntity(entity->mID, serial) == entity) {
    mId = entity->mID;
    mSerial = serial;
  } else if (object_ref::FindDetachedEntity(serial) == entity) {
    mSerial = serial;
    mDetached = true;
  }
}

Entity* EntityRef::Get() const {
  if (mSerial == 0) return nullptr;
  return mDetached ? object_ref::FindDetachedEntity(mSerial) : object_ref::FindEntity(mId, mSerial);
}
