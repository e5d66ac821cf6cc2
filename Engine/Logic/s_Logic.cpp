#include "Engine/Logic/s_Logic.h"

#include <string>

#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Serialization/LogicFileKinds.h"
#include "Engine/Serialization/Serializer.h"
#include "Platform/FileSystem.h"

s_Logic* g_s_Logic = nullptr;

namespace {
constexpr const char* kTemplateFolder = "Assets/Serialization/StateMachine/";
}  // namespace

s_Logic::s_Logic() { RegisterLogicFileKinds(); }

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

void s_Logic::LoadStateMachineTemplates() {
  // The listing is sorted (case-insensitively, ties by bytes), so each
  // template keeps its position on every run.
  for (const std::string& name : ListDirectory(kTemplateFolder)) {
    ++mNextStateMachineId;
    const TextfileError* e = Serializer::SerializeTypedFile(
        name, true, static_cast<int>(SerializeFileType::StateMachine), mNextStateMachineId, "");
    if (e && g_Engine) g_Engine->AddLog("State-machine template \"%s\" skipped\n", name.c_str());
  }
}

int s_Logic::CreateNavMesh() {
  auto* mesh = new NavMesh();
  mesh->ID = mNextNavMeshId;
  mNavMeshes.push_back(mesh);
  ++mNextNavMeshId;
  return mesh->ID;
}
