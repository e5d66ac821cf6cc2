/*
 * Holds the entities and the component prototypes, and joins them to the managers, which register
 * here and own the components. To create a component, the factory finds the manager of its type,
 * lets it build the object and lists the pointer in the entity; removal goes the other way,
 * detaching first and then letting the manager delete. Managers therefore have to be registered
 * before components are made. Queued entity destruction and scene changes wait for Update, which
 * works off the queue before it loads a scene.
 */
#include "Engine/Core/FactoryBase.h"

#include <cstdio>
#include <unordered_set>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Assert.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/c_Light.h"
#include "Engine/Graphics/c_SkyBox.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/c_Input.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Lua/LuaComponentHandles.h"
#include "Engine/Lua/LuaState.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/Lua/s_Lua.h"
#include "Engine/Navigation/c_Pathfinding.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_Collider.h"
#include "Engine/Physics/c_OOBBCollider.h"
#include "Engine/Physics/c_PlaneCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/Transform/s_Transform.h"
#include "Engine/UI/c_UI.h"

namespace {
// A system that does not exist gives 0, so prototypes can also be registered without it.
int IdOf(const SystemBase* system) { return system ? system->mSystemID : 0; }

// AABB, sphere and capsule colliders go into the physics tree.
bool EntersPhysicsTree(int type) {
  return type == component_type::AABBCollider || type == component_type::SphereCollider ||
         type == component_type::CapsuleCollider;
}

// The entity's first component of the type as class T, or null.
template <typename T>
T* TypedComponent(Entity& entity, int type) {
  // The lookup goes by type id alone; the dynamic_cast turns a component of another class into
  // null instead of a wrongly typed pointer.
  return dynamic_cast<T*>(entity.fGetComponent(type));
}

void InsertIntoPhysicsTree(ComponentBase* component) {
  if (!component || !g_s_Physics || !EntersPhysicsTree(component->GetType())) return;
  // The static_cast relies on the type test above, which lets through three collider types. Plane
  // and oriented box colliders stay out of the tree.
  g_s_Physics->mAABBTree.InsertObject(static_cast<c_Collider*>(component));
}
}  // namespace

// Prototypes are owned and deleted here. After Shutdown the list is empty, so nothing is deleted
// twice.
FactoryBase::~FactoryBase() {
  for (auto& [type, prototype] : mPrototypes) {
    (void)type;
    delete prototype;
  }
  for (auto& [type, manager] : mManagers) {
    (void)type;
    // Managers are not owned and may outlive the factory. Clearing the back pointer keeps their
    // destructors from calling ForgetManager on a dead object.
    if (manager->mRegistry == this) manager->mRegistry = nullptr;
  }
}

// Restarts the id search without removing entities; CreateEntity skips ids that are still taken.
void FactoryBase::Init() { mNextEntityID = 0; }

// The GetEntity function captures this factory, so the factory has to stay alive for as long as
// scripts can call it.
void FactoryBase::RegisterLua(LuaState& lua) {
  // The typed getters below hand out components of classes that other
  // systems register; those that have not are given ComponentBase's names,
  // so no component ever reaches a script as a plain pointer.
  EnsureComponentHandles<c_Logic>(lua, "c_Logic");
  EnsureComponentHandles<c_Transform>(lua, "c_Transform");
  EnsureComponentHandles<c_Graphics>(lua, "c_Graphics");
  EnsureComponentHandles<c_Rigidbody>(lua, "c_Rigidbody");
  EnsureComponentHandles<c_CapsuleCollider>(lua, "c_CapsuleCollider");
  EnsureComponentHandles<c_AABBCollider>(lua, "c_AABBCollider");
  EnsureComponentHandles<c_Input>(lua, "c_Input");
  EnsureComponentHandles<c_UI>(lua, "c_UI");

  lua.NewUsertype<Entity>("Entity")
      .Handles(&EntityHandle, &ResolveEntity)
      .Constructor<>()
      .Method("fGetEntityID", &Entity::fGetEntityID)
      .Method("fGetComponent", [](Entity& e, int type) { return e.fGetComponent(type); })
      .Method("fGetComponents", [](Entity& e, int type) { return e.fGetComponents(type); })
      .Method("fGetName", &Entity::fGetName)
      .Method("fGetTag", &Entity::fGetTag)
      .Method("fGetEntityIDUint", &Entity::fGetEntityIDUint)
      .Method("fGetc_Logic", [](Entity& e) { return TypedComponent<c_Logic>(e, component_type::Logic); })
      .Method("fGetc_Transform", [](Entity& e) { return TypedComponent<c_Transform>(e, component_type::Transform); })
      .Method("fGetc_Graphics", [](Entity& e) { return TypedComponent<c_Graphics>(e, component_type::Graphics); })
      .Method("fGetc_Rigidbody", [](Entity& e) { return TypedComponent<c_Rigidbody>(e, component_type::Rigidbody); })
      .Method("fGetc_CapsuleCollider",
              [](Entity& e) { return TypedComponent<c_CapsuleCollider>(e, component_type::CapsuleCollider); })
      .Method("fGetc_AABBCollider",
              [](Entity& e) { return TypedComponent<c_AABBCollider>(e, component_type::AABBCollider); })
      .Method("fGetc_Input", [](Entity& e) { return TypedComponent<c_Input>(e, component_type::Input); })
      .Method("fGetc_UI", [](Entity& e) { return TypedComponent<c_UI>(e, component_type::UI); });
  // An id that is not present (or no id at all: NaN, out of range) answers
  // the factory's first entity; nil only when there are no entities.
  lua.SetFunction("GetEntity", [this](LuaId<uint32_t> id) -> Entity* {
    if (id) return GetEntity(*id);
    return mEntities.empty() ? nullptr : &mEntities.begin()->second;
  });
}

void FactoryBase::Shutdown() {
  // Entities go first because they hold plain pointers to the components that the managers are
  // about to delete.
  mEntities.clear();
  ClearAllManagers();
  // Drops whatever entered the map while the managers were clearing.
  mEntities.clear();
  for (auto& [type, prototype] : mPrototypes) {
    (void)type;
    delete prototype;
  }
  mPrototypes.clear();
}

// The system ids are read at the time of the call, so the systems need their ids by then. The
// order of registration also counts: CreateComponentByName takes the first prototype whose name
// fits.
void FactoryBase::RegisterPrototypes() {
  const int graphics = IdOf(g_s_Graphics);
  const int physics = IdOf(g_s_Physics);
  const int logic = IdOf(g_s_Logic);
  RegisterPrototype(component_type::Graphics, new c_Graphics(), graphics);
  RegisterPrototype(component_type::SkyBox, new c_SkyBox(), graphics);
  RegisterPrototype(component_type::Camera, new c_Camera(), graphics);
  RegisterPrototype(component_type::BaseLight, new c_BaseLight(), graphics);
  // The interface element's prototype is told the graphics system's id.
  RegisterPrototype(component_type::UI, new c_UI(), graphics);
  RegisterPrototype(component_type::Transform, new c_Transform(), IdOf(g_s_Transform));
  RegisterPrototype(component_type::Lua, new c_Lua(), IdOf(g_s_Lua));
  RegisterPrototype(component_type::Collider, new c_Collider(), physics);
  RegisterPrototype(component_type::AABBCollider, new c_AABBCollider(), physics);
  RegisterPrototype(component_type::OOBBCollider, new c_OOBBCollider(), physics);
  RegisterPrototype(component_type::PlaneCollider, new c_PlaneCollider(), physics);
  RegisterPrototype(component_type::CapsuleCollider, new c_CapsuleCollider(), physics);
  RegisterPrototype(component_type::SphereCollider, new c_SphereCollider(), physics);
  RegisterPrototype(component_type::Rigidbody, new c_Rigidbody(), physics);
  RegisterPrototype(component_type::Logic, new c_Logic(), logic);
  RegisterPrototype(component_type::Input, new c_Input(), IdOf(g_s_Input));
  RegisterPrototype(component_type::Audio, new c_Audio(), IdOf(g_s_Audio));
  RegisterPrototype(component_type::Pathfinding, new c_Pathfinding(), logic);
  RegisterPrototype(component_type::ShadowStretching, new c_ShadowStretching(), logic);
}

// Takes ownership of the prototype in either case: it is stored, or deleted when the type is
// already registered. It must not be null.
void FactoryBase::RegisterPrototype(unsigned type, ComponentBase* prototype, int systemId) {
  // The id belongs to the class rather than to the object, so it takes effect even if this
  // prototype is then turned away as a duplicate.
  prototype->SetRegisteredId(systemId);
  if (FindPrototype(type)) {
    std::printf("Component %uwas registered before\n", type);
    delete prototype;
    return;
  }
  mPrototypes.emplace_back(type, prototype);
}

ComponentBase* FactoryBase::FindPrototype(unsigned type) const {
  for (const auto& [key, prototype] : mPrototypes) {
    if (key == type) return prototype;
  }
  return nullptr;
}

void FactoryBase::RegisterManager(BaseManager& manager, unsigned type) {
  auto it = mManagers.find(type);
  if (it != mManagers.end() && it->second != &manager && it->second->mRegistry == this) {
    // The displaced manager loses its back pointer, so its destructor no longer calls this
    // factory. Registering the same manager again skips this step.
    it->second->mRegistry = nullptr;
  }
  mManagers[type] = &manager;
  manager.mRegistry = this;
}

// Called from the manager's destructor. It walks the whole map because one manager may be entered
// under several types, and it takes the next iterator from erase since the erased one is invalid.
void FactoryBase::ForgetManager(BaseManager* manager) {
  for (auto it = mManagers.begin(); it != mManagers.end();) {
    if (it->second == manager) {
      it = mManagers.erase(it);
    } else {
      ++it;
    }
  }
}

BaseManager* FactoryBase::FindManager(unsigned type) const {
  auto it = mManagers.find(type);
  return it == mManagers.end() ? nullptr : it->second;
}

Entity* FactoryBase::CreateEntity() {
  uint32_t id = mNextEntityID;
  // Ids can be taken ahead of the counter. With the counter at 3 and ids 3 and 4 in use, the new
  // entity gets 5 and the counter moves to 6.
  while (mEntities.count(id)) {
    id += 1;
    mNextEntityID = id;
  }
  Entity& entity = mEntities.emplace(id, Entity(id)).first->second;
  mNextEntityID = id + 1;
  mEntitiesChanged = true;
  // The size already includes the new entity, so the first one in an empty factory gets 2.
  entity.mPosID = static_cast<uint32_t>(mEntities.size()) + 1;
  return &entity;
}

Entity* FactoryBase::GetEntity(uint32_t id) {
  if (mEntities.empty()) return nullptr;
  auto it = mEntities.find(id);
  // Game code uses the result without testing it: an absent id answers the
  // first entity rather than null.
  if (it == mEntities.end()) return &mEntities.begin()->second;
  return &it->second;
}

// Unlike GetEntity, this answers null for an absent id, for callers that must tell a missing
// entity from the first one.
Entity* FactoryBase::FindEntity(uint32_t id) {
  auto it = mEntities.find(id);
  return it == mEntities.end() ? nullptr : &it->second;
}

Entity* FactoryBase::FindEntityByName(const std::string& name) {
  // The map is ordered by id, so the first match has the smallest id.
  return FindEntityByNameInMapOrder(name);
}

Entity* FactoryBase::FindEntityByNameInMapOrder(const std::string& name) {
  for (auto& [id, entity] : mEntities) {
    (void)id;
    if (entity.mName == name) return &entity;
  }
  return nullptr;
}

// Among several entities with the tag, the one with the smallest id is returned. Entities start
// with the tag " ", so a search for that finds the first one still untagged.
Entity* FactoryBase::FindEntityByTag(const std::string& tag) {
  for (auto& [id, entity] : mEntities) {
    (void)id;
    if (entity.mTag == tag) return &entity;
  }
  return nullptr;
}

ComponentBase* FactoryBase::AddComponent(Entity* entity, int type, bool addNow) {
  BaseManager* manager = FindManager(static_cast<unsigned>(type));
  // Tested before the entity, so a missing manager is reported even when the entity is null.
  if (!manager) {
    ReportAssertionFailure("0", "FactoryBase", assert_line::kFactoryAddComponent);
    return nullptr;
  }
  if (!entity) return nullptr;
  // With notify false the manager's onAddNotify hook stays silent; onAdd still fires when addNow
  // files the component. Without addNow no manager list holds the component, and the caller has to
  // see to its deletion.
  ComponentBase* component = manager->Create(entity->mID, false, addNow);
  if (!component) return nullptr;
  // Attaching comes before Init, so Init can already reach the component and its siblings through
  // the entity.
  entity->AttachComponent(component);
  component->Init();
  // A component filed nowhere (an archetype record's) stays out of the live
  // physics tree.
  if (addNow) InsertIntoPhysicsTree(component);
  return component;
}

void FactoryBase::RemoveComponent(Entity* entity, ComponentBase* component) {
  if (!component) return;
  BaseManager* manager = FindManager(static_cast<unsigned>(component->GetType()));
  // Without a manager nothing is undone: the component stays attached and alive.
  if (!manager) {
    ReportAssertionFailure("0", "FactoryBase", assert_line::kFactoryRemoveComponent);
    return;
  }
  // Detaching has to come before the deletion below, or the entity would keep a pointer to freed
  // memory. A null entity is accepted for a component that no entity lists.
  if (entity) entity->DetachComponent(component);
  // The component's destructor unlinks it: a rigid body from its colliders
  // and back, a collider from the physics tree, a c_Graphics from the render
  // list of the model it was filed under, a transform from its parent and
  // children.
  manager->RemoveComponent(component);
}

ComponentBase* FactoryBase::CreateComponentByName(const std::string& pattern, bool addToPending) {
  ComponentBase* prototype = nullptr;
  for (auto& [type, candidate] : mPrototypes) {
    (void)type;
    // A part of the name is enough: "Transform" fits "c_Transform". When several names contain the
    // pattern, the one registered first wins, and an empty pattern fits the very first prototype.
    if (candidate->fGetName().find(pattern) != std::string::npos) {
      prototype = candidate;
      break;
    }
  }
  if (!prototype) return nullptr;
  // The manager is chosen by the prototype's own GetType, not by the key it was registered under;
  // the two can differ.
  BaseManager* manager = FindManager(static_cast<unsigned>(prototype->GetType()));
  if (!manager) {
    ReportAssertionFailure("0", "FactoryBase", assert_line::kFactoryCreateByName);
    return nullptr;
  }
  ComponentBase* component = manager->CreatePending(addToPending);
  // Init runs here while the component has no owner and a zero handle, so it cannot rely on an
  // entity. With addToPending the manager files it at its next FlushPending; otherwise the caller
  // owns it.
  if (component) component->Init();
  return component;
}

// emplace keeps an existing entry, so queuing an id twice destroys the entity once. Update goes by
// the id and does not use the pointer.
void FactoryBase::QueueEntityDestroy(uint32_t id, Entity* entity) { mPendingDestroy.emplace(id, entity); }

// Copies components only: the new entity keeps the name and tag that CreateEntity gave it. A null
// archetype yields an entity without components, not null.
Entity* FactoryBase::InstantiateArchetype(Entity* archetype) {
  Entity* entity = CreateEntity();
  if (!archetype || archetype == entity) return entity;
  // Copy the lists first: the template may be a scene entity.
  const std::map<int, std::vector<ComponentBase*>> lists = archetype->mComponents;
  // The map runs in ascending type id, so a transform (1) is copied and attached before an AABB
  // collider (5) or a rigid body (10) is initialised.
  for (const auto& [type, list] : lists) {
    (void)type;
    for (ComponentBase* source : list) {
      if (!source) continue;
      BaseManager* manager = FindManager(static_cast<unsigned>(source->GetType()));
      // A type without a manager is reported and skipped, and the remaining components are still
      // copied.
      if (!ENGINE_ASSERT("FactoryBase", manager != nullptr)) continue;
      // The template's own component is copied, also when it is an archetype
      // record that no manager filed (another component may be filed under
      // its instance id).
      ComponentBase* copy = manager->CloneComponent(entity->mID, source);
      if (!copy) continue;
      InsertIntoPhysicsTree(copy);
      copy->entityID = entity->mID;
      // Unlike in AddComponent, Init runs before the copy is attached: through the entity it finds
      // the components copied earlier, but not itself.
      copy->Init();
      entity->AttachComponent(copy);
    }
  }
  return entity;
}

void FactoryBase::DestroyEntity(uint32_t id) {
  auto it = mEntities.find(id);
  if (it == mEntities.end()) return;
  Entity& entity = it->second;
  // Removal detaches from the entity's lists, so walk a copy; a component
  // attached twice is removed (and deleted) once.
  std::vector<ComponentBase*> components;
  std::unordered_set<ComponentBase*> seen;
  for (const auto& [type, list] : entity.mComponents) {
    (void)type;
    for (ComponentBase* c : list) {
      if (c && seen.insert(c).second) components.push_back(c);
    }
  }
  // The entity stays in the map during this loop, because RemoveComponent detaches through a
  // reference to it that the erase below would invalidate.
  for (ComponentBase* c : components) RemoveComponent(&entity, c);
  // Entries can remain here: the second entry of a component attached twice, whose object is now
  // deleted, or a component whose type has no manager.
  entity.mComponents.clear();
  mEntities.erase(it);
}

void FactoryBase::Update() {
  if (!mPendingDestroy.empty()) {
    std::map<uint32_t, Entity*> queued;
    // The swap lets destruction queue further entities without disturbing the loop; those wait in
    // the fresh map for the next Update.
    queued.swap(mPendingDestroy);
    for (const auto& [id, entity] : queued) {
      (void)entity;
      DestroyEntity(id);
    }
  }
  if (mSceneChange && g_Engine) {
    // The scene name is passed as a copy, so the load may assign mCurrentScene without changing
    // its own argument. PostSceneLoad and then OnSceneStart follow once the load has returned.
    Serializer::LoadScene(std::string(g_Engine->mCurrentScene), true);
    g_Engine->systemManager.PostSceneLoad();
    g_Engine->systemManager.OnSceneStart();
  }
}

// Deletes the filed components but leaves the entities' pointers to them in place, so a caller
// must also drop the entities, as Shutdown does beforehand.
void FactoryBase::ClearAllManagers() {
  for (auto& [type, manager] : mManagers) {
    (void)type;
    manager->Clear();
  }
}

void EnterComponentManager(BaseManager& manager, int type) {
  // The id has to be set before ResetHandle, which copies it into the handle that new components
  // get.
  manager.mManagerId = type;
  manager.ResetHandle();
  // Without an engine the manager still works by itself, but no factory can find it.
  if (g_Engine) g_Engine->factory.RegisterManager(manager, static_cast<unsigned>(type));
}

void QueueEntityDestroy(uint32_t id, Entity* entity) {
  // Without an engine the request is dropped.
  if (g_Engine) g_Engine->factory.QueueEntityDestroy(id, entity);
}
