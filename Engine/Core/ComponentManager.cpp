/*
 * Supplies the empty answers of the component store interface, which a store overrides with real
 * ones, and ends a manager's link to its factory.
 */
#include "Engine/Core/ComponentManager.h"

#include "Engine/Core/FactoryBase.h"

BaseManager::~BaseManager() {
  // Without this the factory's map would keep a pointer to the destroyed manager. mRegistry is
  // null when the manager was never registered or its factory died first, and then there is
  // nothing to leave.
  if (mRegistry) mRegistry->ForgetManager(this);
}

ComponentBase* BaseManager::Create(uint32_t entityId, bool notify, bool addNow) {
  (void)entityId;
  (void)notify;
  (void)addNow;
  return nullptr;
}

ComponentBase* BaseManager::CreateWithId(uint32_t entityId, uint32_t instanceId, bool addNow) {
  (void)entityId;
  (void)instanceId;
  (void)addNow;
  return nullptr;
}

ComponentBase* BaseManager::CreatePending(bool addToPending) {
  (void)addToPending;
  return nullptr;
}

bool BaseManager::Contains(const BaseHandle& handle) const {
  (void)handle;
  return false;
}

ComponentBase* BaseManager::GetById(uint32_t instanceId) {
  (void)instanceId;
  return nullptr;
}

ComponentBase* BaseManager::CloneFrom(uint32_t entityId, const BaseHandle& source) {
  (void)entityId;
  (void)source;
  return nullptr;
}

TableRef BaseManager::GetTableRef(const BaseHandle& handle) {
  (void)handle;
  return TableRef{};
}

ComponentBase* BaseManager::CloneComponent(uint32_t entityId, ComponentBase* source) {
  (void)entityId;
  (void)source;
  return nullptr;
}
