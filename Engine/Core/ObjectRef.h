#pragma once
// References to entities and components that may die first: an id (or a
// handle) and the target's serial, resolved at each use. A reference to a
// destroyed target, or to a newcomer filed under the same ids (ids restart at
// every level load), resolves to null; it never dangles. Copies name the same
// target. Script handles resolve through the same two lookups.
//
//   EntityRef door = entity;                  // from an Entity*
//   if (Entity* e = door.Get()) ...           // null once it is gone
//   ComponentRef<c_Logic> enemy = logic;      // from a component pointer
//   if (c_Logic* l = enemy.Get()) ...
//
// Holding one costs nothing on destruction: no list of holders to clear.

#include <cstddef>
#include <cstdint>

#include "Engine/Core/ComponentBase.h"

class Entity;

namespace object_ref {
// The entity of the engine's factory filed under `id`, when its serial is
// `serial`; else null.
Entity* FindEntity(uint32_t id, uint64_t serial);
// The archetype record read outside the factory whose serial is `serial`,
// while it lives; else null.
Entity* FindDetachedEntity(uint64_t serial);
// The component filed under `instance` in the factory's manager of `type`,
// when its serial is `serial`; else null.
ComponentBase* FindComponent(uint32_t type, uint32_t instance, uint64_t serial);
}  // namespace object_ref

// An entity of the factory (id and serial), or an archetype record outside
// it (the one loaded for editing; by serial). An entity that is neither gives
// an empty reference.
class EntityRef {
 public:
  EntityRef() = default;
  EntityRef(std::nullptr_t) {}
  // Deliberately implicit: a link is set by assigning the entity to it.
  EntityRef(const Entity* entity);

  // The entity while it lives; null when empty, destroyed or replaced.
  Entity* Get() const;
  explicit operator bool() const { return Get() != nullptr; }
  // Names nothing from now on.
  void Reset() { *this = EntityRef(); }

  // What the reference was made from: the entity id (0 for an archetype
  // record) and the serial (0 when empty).
  uint32_t Id() const { return mId; }
  uint64_t Serial() const { return mSerial; }
  bool IsDetached() const { return mDetached; }
  // Made from an entity (alive or not by now).
  bool IsSet() const { return mSerial != 0; }

  friend bool operator==(const EntityRef&, const EntityRef&) = default;

 private:
  uint32_t mId = 0;
  uint64_t mSerial = 0;
  bool mDetached = false;
};

// A component filed in its manager (handle and serial). T is the class the
// pointer it was made from had; the component found is of that class or one
// derived from it, since each manager holds one class.
template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(std::nullptr_t) {}
  // Deliberately implicit, as EntityRef's.
  ComponentRef(const T* component) {
    if (!component) return;
    mHandle.type_id = static_cast<uint32_t>(component->GetType());
    mHandle.instance_id = component->id.instance_id;
    mHandle.type_id_is_set = true;
    mSerial = component->mSerial.value;
  }

  // The component while it is filed in its manager; null when empty,
  // destroyed or replaced.
  T* Get() const {
    if (mSerial == 0) return nullptr;
    return static_cast<T*>(object_ref::FindComponent(mHandle.type_id, mHandle.instance_id, mSerial));
  }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { *this = ComponentRef(); }

  const BaseHandle& Handle() const { return mHandle; }
  // Made from a component (alive or not by now).
  bool IsSet() const { return mSerial != 0; }
  uint64_t Serial() const { return mSerial; }

  friend bool operator==(const ComponentRef& a, const ComponentRef& b) {
    return a.mSerial == b.mSerial && a.mHandle.type_id == b.mHandle.type_id &&
           a.mHandle.instance_id == b.mHandle.instance_id;
  }

 private:
  BaseHandle mHandle;
  uint64_t mSerial = 0;
};
