#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Entity.h"
#include "Engine/Core/SystemBase.h"

class BaseManager;
class ComponentBase;

// Owns the entities and the component prototypes, knows every component
// manager, creates entities and components, destroys queued entities and
// carries out a queued scene change at the end of each frame.
class FactoryBase : public SystemBase {
 public:
  FactoryBase() = default;
  FactoryBase(const FactoryBase&) = delete;
  FactoryBase& operator=(const FactoryBase&) = delete;
  // Deletes the prototypes still held.
  ~FactoryBase() override;

  // One default component per component type, in registration order (the
  // order CreateComponentByName searches and the editor lists them); owned.
  std::vector<std::pair<unsigned, ComponentBase*>> mPrototypes;
  // The manager of each component type, entered by its host's Init; not owned.
  std::map<unsigned, BaseManager*> mManagers;
  // Candidate id of the next CreateEntity.
  uint32_t mNextEntityID = 0;
  // Every entity of the scene by id (an entity's mID equals its key). Ordered:
  // the "first entity" is the one with the smallest id.
  std::map<uint32_t, Entity> mEntities;
  // Entities queued for destruction at the end of the frame.
  std::map<uint32_t, Entity*> mPendingDestroy;
  // Set by CreateEntity.
  bool mEntitiesChanged = false;
  // A scene change is pending (raised by Serializer::ChangeScene, cleared by
  // the entry point after the frame that carried it out).
  bool mSceneChange = false;

  // Next entity id = 0.
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  // Clears the entities, every registered manager, the entities again, and
  // deletes the prototypes.
  void Shutdown() override;

  // One default prototype per component type, each told its owning system's
  // id. A type already registered keeps its prototype; the program prints
  // "Component <type>was registered before" and drops the new one.
  void RegisterPrototypes();
  // The prototype of a type, or null.
  ComponentBase* FindPrototype(unsigned type) const;

  // Enters a manager under a component type id (replacing any other).
  void RegisterManager(BaseManager& manager, unsigned type);
  // Takes a manager out of the registry (a dying manager does this itself).
  void ForgetManager(BaseManager* manager);
  // The manager of a type, or null.
  BaseManager* FindManager(unsigned type) const;

  // A new entity under the next free id: "Entity<id>", tag " ", mPosID the
  // entity count after insertion plus one.
  Entity* CreateEntity();
  // The entity with the id; for an absent id the first entity (smallest id);
  // null only when there are no entities at all.
  Entity* GetEntity(uint32_t id);
  // The entity with the id, or null when there is none.
  Entity* FindEntity(uint32_t id);
  // Of the entities named exactly `name`, the one with the smallest id; null
  // when none.
  Entity* FindEntityByName(const std::string& name);
  // The first entity in the map's order named exactly `name`, or null.
  Entity* FindEntityByNameInMapOrder(const std::string& name);
  // The first entity in the map's order tagged exactly `tag`, or null.
  Entity* FindEntityByTag(const std::string& tag);

  // A new default component of the type for the entity, made by the type's
  // manager (filed at once when addNow is set; otherwise filed nowhere and
  // owned by the caller, as archetype records are), attached and Init-ed.
  // AABB, sphere and capsule colliders filed at once also get a leaf in the
  // physics tree. No manager for the type: assertion, null.
  ComponentBase* AddComponent(Entity* entity, int type, bool addNow);
  // Detaches the component from the entity and has its manager remove and
  // delete this very component. Deleting a component also clears the links
  // that point at it (rigid body and collider, physics-tree leaf, render
  // list, parent and child transforms).
  void RemoveComponent(Entity* entity, ComponentBase* component);
  // A new pending component of the first prototype whose name contains the
  // pattern, Init-ed and attached to no entity; null when none matches.
  ComponentBase* CreateComponentByName(const std::string& pattern, bool addToPending);
  // Queues the entity for destruction at the end of the frame; queuing it
  // again changes nothing.
  void QueueEntityDestroy(uint32_t id, Entity* entity);
  // A new entity with a filed copy of every component of the template, each
  // Init-ed and attached (and entered in the physics tree as in AddComponent).
  // The new entity keeps its "Entity<id>" name.
  Entity* InstantiateArchetype(Entity* archetype);

  // End of frame: destroys the queued entities, then performs a pending scene
  // change (level load, PostSceneLoad, OnSceneStart).
  void Update() override;
  // Clear on every registered component manager.
  void ClearAllManagers();

 private:
  void RegisterPrototype(unsigned type, ComponentBase* prototype, int systemId);
  void DestroyEntity(uint32_t id);
};

// Sets the manager's id to the type, resets its handle and enters it in the
// engine factory's registry. Called by each host system's Init.
void EnterComponentManager(BaseManager& manager, int type);

// The engine factory's QueueEntityDestroy.
void QueueEntityDestroy(uint32_t id, Entity* entity);
