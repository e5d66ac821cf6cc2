#pragma once
#include <cstddef>
#include <cstdint>

#include "Engine/Core/ComponentBase.h"

class c_Collider;
class c_Rigidbody;

// Names a collider by its kind, its instance id in that kind's manager and
// its owner, and finds it again at each use through the physics system's
// managers. Once the collider is gone (or the id has passed to a collider of
// another entity) it answers null, so a record that outlives the collider
// never reaches freed memory.
class ColliderRef {
 public:
  ColliderRef() = default;
  // The collider as it is filed now; null makes the empty reference.
  ColliderRef(const c_Collider* collider);  // NOLINT: implicit, a reference is set like a pointer
  ColliderRef(std::nullptr_t) {}             // NOLINT

  // The collider, or null.
  c_Collider* Get() const;
  bool IsSet() const { return mSet; }

  // Both name the same collider (the same kind, id and owner), or both are
  // empty.
  bool SameAs(const ColliderRef& other) const {
    return mSet == other.mSet &&
           (!mSet || (mKind == other.mKind && mInstanceId == other.mInstanceId && mEntityId == other.mEntityId));
  }
  // Compared with a pointer or null: what the reference resolves to now.
  friend bool operator==(const ColliderRef& ref, const c_Collider* collider) { return ref.Get() == collider; }
  friend bool operator==(const ColliderRef& ref, std::nullptr_t) { return ref.Get() == nullptr; }

 private:
  bool mSet = false;
  ComponentType mKind = component_type::None;
  uint32_t mInstanceId = 0;
  uint32_t mEntityId = 0;
};

// The same for a rigid body.
class BodyRef {
 public:
  BodyRef() = default;
  BodyRef(const c_Rigidbody* body);  // NOLINT
  BodyRef(std::nullptr_t) {}          // NOLINT

  c_Rigidbody* Get() const;
  bool IsSet() const { return mSet; }
  friend bool operator==(const BodyRef& ref, const c_Rigidbody* body) { return ref.Get() == body; }
  friend bool operator==(const BodyRef& ref, std::nullptr_t) { return ref.Get() == nullptr; }

 private:
  bool mSet = false;
  uint32_t mInstanceId = 0;
  uint32_t mEntityId = 0;
};
