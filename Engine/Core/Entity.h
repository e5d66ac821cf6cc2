#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/ComponentBase.h"

class c_UI;

// A named game object. It holds only names and ids; everything else is in its
// components, which it refers to (does not own) grouped by component type id.
class Entity {
 public:
  // A default entity (names " ", id 0).
  Entity() = default;
  // The entity the factory makes under an id: "Entity<id>", tag " ".
  explicit Entity(uint32_t id);

  std::string mName = " ";
  std::string mTag = " ";
  // The archetype the entity was made from; " " for none.
  std::string mArchetypeParent = " ";
  uint32_t mID = 0;
  // Slot in the editor's entity list.
  uint32_t mPosID = 0;
  // Edits follow the archetype.
  bool mChangeArcPar = true;
  // Tells script references to this entity from ones to a later entity with
  // the same id.
  ObjectSerial mSerial;
  // Component type id -> the components of that type, in attach order. A
  // type is present only while it has a component, except where
  // GetComponentList or fGetComponents made an empty entry.
  std::map<int, std::vector<ComponentBase*>> mComponents;

  // Sets the component's owner to this entity and appends it to its type's
  // list.
  void AttachComponent(ComponentBase* component);
  // Removes the first occurrence of the component from its type's list
  // (order kept; an emptied type is erased). False when it is not attached.
  bool DetachComponent(ComponentBase* component);

  // The first component of T's type, or null. T is a component class with a
  // kComponentType (c_Graphics, c_Transform, c_Camera, c_Lua, c_AABBCollider,
  // c_Rigidbody, c_Logic, c_Audio, c_BaseLight, c_ShadowStretching, ...).
  // Lights are asked for as c_BaseLight, colliders of any kind with
  // fGetComponent(4).
  template <typename T>
  T* GetComponent() {
    return static_cast<T*>(FirstOfType(T::kComponentType));
  }
  // The first c_UI, or null.
  c_UI* GetUIComponent();

  // The first component of the type, or null. Type 4 asks for any collider:
  // the first of the first non-empty list in the order capsule (6), AABB (5),
  // OOBB (7), sphere (9), plane (8).
  ComponentBase* fGetComponent(int type);
  // The list of the type; an absent type gets an empty entry.
  std::vector<ComponentBase*>& GetComponentList(int type);
  // A copy of the list of the type; an absent type gets an empty entry.
  std::vector<ComponentBase*> fGetComponents(int type);
  // The AABB (5), then sphere (9), capsule (6) and plane (8) colliders, each
  // type's list in order. Oriented boxes (7) are not included.
  std::deque<ComponentBase*> GetColliders();

  uint32_t fGetEntityID() const { return mID; }
  uint32_t fGetEntityIDUint() const { return mID; }
  std::string fGetName() const { return mName; }
  std::string fGetTag() const { return mTag; }

 private:
  ComponentBase* FirstOfType(int type) const;
};
