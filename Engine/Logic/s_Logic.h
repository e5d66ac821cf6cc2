#pragma once
#include <vector>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_Pathfinding.h"
#include "Engine/Logic/c_ShadowStretching.h"

class Entity;
class NavMesh;
class StateMachine;

class s_Logic : public SystemBase {
 public:
  ~s_Logic() override;
  std::string GetName() override;
  // Enters the logic (12), pathfinding (16) and shadow-stretching (19)
  // managers in the factory's registry, in that order.
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  void OnSceneStart() override;
  void Update() override;
  void Shutdown() override;

  // Reads every template file of "Assets/Serialization/StateMachine/".
  void LoadStateMachineTemplates();

  // The entity named "Player", found every frame; null when there is none.
  Entity* mPlayerEntity = nullptr;
  ComponentManager<c_Logic> logicManager;
  ComponentManager<c_Pathfinding> pathfindingManager;
  ComponentManager<c_ShadowStretching> shadowStretchingManager;

  // Invulnerability: a guard's kill does not end the player while set.
  bool mGodMode = false;

  // The navigation meshes, owned, in creation order; a mesh's ID is its
  // position. Kept across scenes, freed at shutdown.
  std::vector<NavMesh*> mNavMeshes;
  int mNextNavMeshId = 0;
  // The templates first (owned here, no owner of their own), then one entry
  // per machine built for a c_Logic (owned by that component, which leaves a
  // null entry when it goes).
  std::vector<StateMachine*> mStateMachines;
  // The id the next machine takes.
  int mNextStateMachineId = 0;

 private:
  // Frees the meshes and the templates and empties both lists.
  void FreeMeshesAndTemplates();
};

extern s_Logic* g_s_Logic;
