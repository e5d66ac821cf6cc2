#include "Engine/Core/ArchetypeRecord.h"

#include <unordered_map>

#include "Engine/Core/ComponentBase.h"

namespace {
// Every live record by its serial. Never destroyed, so records that outlive
// static destruction can still leave it.
std::unordered_map<uint64_t, ArchetypeRecord*>& LiveRecords() {
  static auto* records = new std::unordered_map<uint64_t, ArchetypeRecord*>();
  return *records;
}
}  // namespace

ArchetypeRecord::ArchetypeRecord() { LiveRecords()[mSerial.value] = this; }

ArchetypeRecord::~ArchetypeRecord() {
  LiveRecords().erase(mSerial.value);
  std::vector<ArchetypeRecord*> children;
  children.swap(mChildEntities);
  for (ArchetypeRecord* child : children) delete child;
  // Components unlink themselves from whatever still names them (a dying
  // transform clears its parent's and its children's links to it).
  std::map<int, std::vector<ComponentBase*>> components;
  components.swap(mComponents);
  for (auto& [type, list] : components) {
    (void)type;
    for (ComponentBase* component : list) delete component;
  }
}

ArchetypeRecord* ArchetypeRecord::Find(Entity* entity) {
  if (!entity) return nullptr;
  ArchetypeRecord* record = FindBySerial(entity->mSerial.value);
  return record && static_cast<Entity*>(record) == entity ? record : nullptr;
}

ArchetypeRecord* ArchetypeRecord::FindBySerial(uint64_t serial) {
  auto it = LiveRecords().find(serial);
  return it != LiveRecords().end() ? it->second : nullptr;
}
