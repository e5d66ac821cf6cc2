#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Entity.h"

// An archetype read on its own, outside the scene: the root entity of an
// archetype file with the records of its children, as the editor shows and
// edits it. Detached records keep the id 0 and are in no entity map; their
// components were made by the factory's prototypes without entering any
// component manager.
//
// The record owns its components, and its children with theirs: deleting the
// root frees the whole archetype.
class ArchetypeRecord : public Entity {
 public:
  ArchetypeRecord();
  ArchetypeRecord(const ArchetypeRecord&) = delete;
  ArchetypeRecord& operator=(const ArchetypeRecord&) = delete;
  ~ArchetypeRecord();

  // The record behind a pointer to a live entity, when that entity is a
  // record; null for any other entity (a scene entity, say).
  static ArchetypeRecord* Find(Entity* entity);
  // The live record whose serial is `serial`, or null (an EntityRef to a
  // record resolves through this).
  static ArchetypeRecord* FindBySerial(uint64_t serial);

  // The archetype's file name (with its extension); " " while it has none.
  std::string mArchetypeName = " ";
  // The records read after the root from the same file, in file order, each
  // a direct child of the root (one level only: a child has no children of
  // its own). Owned.
  std::vector<ArchetypeRecord*> mChildEntities;
};
