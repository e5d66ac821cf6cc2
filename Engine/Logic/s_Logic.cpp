#include "Engine/Logic/s_Logic.h"

#include "Engine/Core/FactoryBase.h"
#include "Engine/Logic/NavMesh.h"
#include "Engine/Logic/StateMachine.h"

s_Logic* g_s_Logic = nullptr;

s_Logic::~s_Logic() {
  FreeMeshesAndTemplates();
  if (g_s_Logic == this) g_s_Logic = nullptr;
}

void s_Logic::FreeMeshesAndTemplates() {
  std::vector<NavMesh*> meshes;
  meshes.swap(mNavMeshes);
  for (NavMesh* mesh : meshes) delete mesh;
  // A machine still owned by a component is left to it; the list is emptied
  // first, so deleting a machine finds no entry of its own to clear.
  std::vector<StateMachine*> machines;
  machines.swap(mStateMachines);
  for (StateMachine* machine : machines) {
    if (machine && !machine->mOwner) delete machine;
  }
}

std::string s_Logic::GetName() { return "Logic System"; }

void s_Logic::Init() {
  EnterComponentManager(logicManager, component_type::Logic);
  EnterComponentManager(pathfindingManager, component_type::Pathfinding);
  EnterComponentManager(shadowStretchingManager, component_type::ShadowStretching);
}
void s_Logic::RegisterLua(LuaState& lua) { (void)lua; }
void s_Logic::OnSceneStart() {}
void s_Logic::Update() {}
void s_Logic::Shutdown() { FreeMeshesAndTemplates(); }
void s_Logic::LoadStateMachineTemplates() {}
