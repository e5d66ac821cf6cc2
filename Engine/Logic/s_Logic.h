#pragma once
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/ObjectRef.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/Navigation/c_Pathfinding.h"

class Entity;
class NavMesh;
class StateMachine;
class c_Audio;
class c_CapsuleCollider;
class c_SphereCollider;

class s_Logic : public SystemBase {
 public:
  // Enters the navigation-mesh and state-machine file kinds with the
  // Serializer (they read into and write from this system's lists).
  s_Logic();
  ~s_Logic() override;
  std::string GetName() override;
  // Enters the logic (12), pathfinding (16) and shadow-stretching (19)
  // managers in the factory's registry, in that order.
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  // After a level load: the scene-start reset (ResetForSceneStart), the
  // player's shadow form, the shadow-stretching components of everything but
  // the player and its form removed, every machine built, the level not
  // lost, the player and the "Dialogue" entity found.
  void OnSceneStart() override;
  // In play (not paused, not in "mainmenu.txt" or "splashscreen.txt"): every
  // c_Logic in list order (those tagged "Enemy" stand still during a door
  // pan), noting the first end trigger, player and music source; then,
  // unless the player is dead, the level checks: with an end trigger and no
  // boss alive every frame, otherwise only in a frame in which '0' went
  // down. The boss check (once per boss death) plays the win sound; the exit
  // check wins the level when the end trigger holds the player.
  void Update() override;
  // Frees the navigation meshes and the templates.
  void Shutdown() override;

  // Clears what one level must not leave to the next: the entities kept
  // here, whether the boss lives, the switches' shared prompt-sound flag and
  // the renderer's light-turning flag. Called first by OnSceneStart; the
  // gameplay's other program-wide values are cleared here too.
  void ResetForSceneStart();

  // Reads every file of "Assets/Serialization/StateMachine/", in listing
  // order, as a template: the counter advances once per file, and once more
  // for each machine the reader makes; a machine whose file reads appends to
  // mStateMachines, so the n-th readable file is template n. A file that
  // cannot be opened or read adds nothing and is logged.
  void LoadStateMachineTemplates();
  // A new machine (no owner, no states) holding a copy of the four lists of
  // the template at `index`, given one less than its own position as id and
  // appended to mStateMachines. Only templates are copied: an index outside
  // them takes template 0; null when there are no templates.
  StateMachine* CreateStateMachine(int index);
  // Appends the machine to mStateMachines and gives it its position there,
  // through which it nulls its entry when it goes.
  void AppendStateMachine(StateMachine* machine);
  // The template index of a LOGIC_TYPES value (0 for a value outside the
  // enumeration).
  static int TemplateIndexOf(int32_t type);
  // How many templates the start-up read appended (they lead the list), and
  // the file name of each.
  size_t TemplateCount() const { return mTemplateNames.size(); }
  std::string TemplateName(int index) const;
  // True the first time the key is asked for in this run: the logic's
  // once-per-run log lines.
  bool FirstTime(const std::string& key);

  // A new mesh (offset (0.5, 0.5, 0.5), no input points) with the next mesh
  // id as its ID, appended to mNavMeshes; answers that ID.
  int CreateNavMesh();

  // The player: the entity tagged "Player" that carries a c_Logic, found at
  // scene start and every playing frame; null when there is none (and once
  // it is destroyed). The main loop clears it after a scene change.
  EntityRef mPlayerEntity;
  // The boss, set by the boss's first phase.
  EntityRef mBossEntity;
  // The entity named "Dialogue", found at scene start.
  EntityRef mDialogueEntity;
  // The checkpoint reached last.
  EntityRef mCurrentCheckpoint;
  // The level is lost (written by scripts, read by the music state).
  bool mGameLose = false;
  // Set by the boss's first phase, cleared when the boss dies.
  bool mBossAlive = false;
  // The boss whose death the boss check has answered (it answers each
  // death once).
  EntityRef mBossDeathAnswered;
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
  std::vector<std::string> mTemplateNames;
  std::set<std::string> mLoggedOnce;

 private:
  // Frees the meshes and the templates and empties both lists.
  void FreeMeshesAndTemplates();
};

extern s_Logic* g_s_Logic;

// The entity's first capsule collider (type 6) / sphere collider (type 9),
// or null. (The audio system's GetAudio answers the same for c_Audio.)
c_CapsuleCollider* GetCapsuleCollider(Entity* entity);
c_SphereCollider* GetSphereCollider(Entity* entity);
