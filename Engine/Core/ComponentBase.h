#pragma once
#include <cstdint>
#include <string>

#include "Engine/Core/ObjectSerial.h"
#include "Engine/Property/Properties.h"

// Component type ids: the answers of GetType, the keys of the factory's
// prototype and manager registries and of an entity's component map, the id
// of each component manager and the type_id of the handles it gives out.
// No component uses 17 or 18.
using ComponentType = int;

namespace component_type {
inline constexpr ComponentType Graphics = 0;
inline constexpr ComponentType Transform = 1;
inline constexpr ComponentType Camera = 2;
inline constexpr ComponentType Lua = 3;
// A prototype key only (the c_Collider prototype); as a lookup type it asks
// for any collider. The class itself answers None.
inline constexpr ComponentType Collider = 4;
inline constexpr ComponentType AABBCollider = 5;
inline constexpr ComponentType CapsuleCollider = 6;
inline constexpr ComponentType OOBBCollider = 7;
inline constexpr ComponentType PlaneCollider = 8;
inline constexpr ComponentType SphereCollider = 9;
inline constexpr ComponentType Rigidbody = 10;
inline constexpr ComponentType SkyBox = 11;
inline constexpr ComponentType Logic = 12;
inline constexpr ComponentType Input = 13;
inline constexpr ComponentType Audio = 14;
// c_BaseLight and c_DirLight.
inline constexpr ComponentType BaseLight = 15;
inline constexpr ComponentType Pathfinding = 16;
inline constexpr ComponentType ShadowStretching = 19;
inline constexpr ComponentType UI = 20;
// ComponentBase and c_Collider: classes no manager holds.
inline constexpr ComponentType None = 99;
}  // namespace component_type

// A component's handle in its manager. Managers match and order handles by
// instance_id alone: handles that differ only in type_id or the flag are the
// same key.
struct BaseHandle {
  uint32_t type_id = 0;
  uint32_t instance_id = 0;
  bool type_id_is_set = false;

  static const property::table& StaticPropertyTable();

  friend constexpr bool operator==(const BaseHandle& a, const BaseHandle& b) {
    return a.instance_id == b.instance_id;
  }
  friend constexpr bool operator<(const BaseHandle& a, const BaseHandle& b) {
    return a.instance_id < b.instance_id;
  }
};

// An object seen through its property table: the class name the table
// carries, the table, and the object in the form the table's functions take.
// The empty reference is {null, the property::empty table, null}.
struct TableRef {
  const char* mClassName = nullptr;
  const property::table* mTable = &property::empty::StaticPropertyTable();
  void* mObject = nullptr;
};

// The base of every component: the owning entity's id and the handle its
// manager gave it.
class ComponentBase : public property::base {
 public:
  uint32_t entityID = 0;
  BaseHandle id;
  // Tells script references to this component from ones to a later
  // component with the same ids.
  ObjectSerial mSerial;

  static const property::table& StaticPropertyTable();

  // The class's property table (this base: the "ComponentBase" table).
  const property::table& GetPropertyTable() const override;
  ~ComponentBase() override = default;
  // The component type id (this base: component_type::None).
  virtual ComponentType GetType() const { return component_type::None; }
  // A copy made by the class's copy constructor, owned by `owner`
  // (this base: null).
  virtual ComponentBase* Clone(uint32_t owner) const;
  // A default-constructed object of the class (this base: null).
  virtual ComponentBase* New() const { return nullptr; }
  // Run by the factory right after it created or cloned the component.
  virtual void Init() {}
  // The class name ("c_Transform"); "" for this base.
  virtual std::string fGetName() const { return ""; }
  // One int per class, shared by all its objects: the id of the system that
  // owns the class (this base ignores the value and answers 0).
  virtual void SetRegisteredId(int registeredId) { (void)registeredId; }
  virtual int GetRegisteredId() const { return 0; }
  // This object seen through GetPropertyTable(); one version for all classes.
  virtual TableRef GetTableRef();
};

// The mechanical operations every concrete component class shares: Clone by
// the copy constructor, New by the default constructor, and the class-wide
// registered id. A class derives from ComponentOf<Itself, ItsBase> and
// defines GetType and fGetName itself.
template <typename Derived, typename Base = ComponentBase>
class ComponentOf : public Base {
 public:
  using Base::Base;

  ComponentBase* Clone(uint32_t owner) const override {
    Derived* copy = new Derived(static_cast<const Derived&>(*this));
    copy->entityID = owner;
    return copy;
  }
  ComponentBase* New() const override { return new Derived(); }
  void SetRegisteredId(int registeredId) override { sRegisteredId = registeredId; }
  int GetRegisteredId() const override { return sRegisteredId; }

 private:
  static inline int sRegisteredId = 0;
};
