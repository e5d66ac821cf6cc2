#include "Engine/Core/ArchetypeRecord.h"

#include "Engine/Core/ComponentBase.h"

ArchetypeRecord::ArchetypeRecord() { LiveRegistry<ArchetypeRecord>::Add(this); }

ArchetypeRecord::~ArchetypeRecord() {
  LiveRegistry<ArchetypeRecord>::Remove(this);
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
  for (ArchetypeRecord* record : LiveRegistry<ArchetypeRecord>::All()) {
    if (static_cast<Entity*>(record) == entity) return record;
  }
  return nullptr;
}
