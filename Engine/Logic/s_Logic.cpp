#include "Engine/Logic/s_Logic.h"

#include <iterator>
#include <string>

#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Serialization/LogicFileKinds.h"
#include "Engine/Serialization/Serializer.h"
#include "Platform/FileSystem.h"

s_Logic* g_s_Logic = nullptr;

namespace {
constexpr const char* kTemplateFolder = "Assets/Serialization/StateMachine/";

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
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
  mTemplateNames.clear();
}

std::string s_Logic::GetName() { return "Logic System"; }

void s_Logic::Init() {
  EnterComponentManager(logicManager, component_type::Logic);
  EnterComponentManager(pathfindingManager, component_type::Pathfinding);
  EnterComponentManager(shadowStretchingManager, component_type::ShadowStretching);
}
void s_Logic::RegisterLua(LuaState& lua) { (void)lua; }
void s_Logic::OnSceneStart() {
  for (c_Logic* logic : logicManager.mDenseList) {
    if (logic) logic->BuildStateMachine();
  }
}
void s_Logic::Update() {
  if (!g_Engine || !g_Engine->isPlaying || g_Engine->isPaused) return;
  // By index: a state may add components while the list is walked.
  for (size_t i = 0; i < logicManager.mDenseList.size(); ++i) {
    if (c_Logic* logic = logicManager.mDenseList[i]) logic->Update();
  }
}
void s_Logic::Shutdown() { FreeMeshesAndTemplates(); }

void s_Logic::LoadStateMachineTemplates() {
  // The listing is sorted (case-insensitively, ties by bytes), so each
  // template keeps its position on every run.
  for (const std::string& name : ListDirectory(kTemplateFolder)) {
    ++mNextStateMachineId;
    const TextfileError* e = Serializer::SerializeTypedFile(
        name, true, static_cast<int>(SerializeFileType::StateMachine), mNextStateMachineId, "");
    if (e && g_Engine) g_Engine->AddLog("State-machine template \"%s\" skipped\n", name.c_str());
    while (mTemplateNames.size() < mStateMachines.size()) mTemplateNames.push_back(FileNameOf(name));
  }
}

StateMachine* s_Logic::CreateStateMachine(int index) {
  if (mTemplateNames.empty()) return nullptr;
  if (index < 0 || static_cast<size_t>(index) >= mTemplateNames.size()) index = 0;
  const StateMachine* source = mStateMachines[static_cast<size_t>(index)];
  auto* machine = new StateMachine();
  if (source) {
    machine->mStateTypes = source->mStateTypes;
    machine->mTransitionPrefabs = source->mTransitionPrefabs;
    machine->mStateNodePrefabs = source->mStateNodePrefabs;
    machine->mTransitionNodePrefabs = source->mTransitionNodePrefabs;
  }
  machine->id = static_cast<int>(mStateMachines.size()) - 1;
  AppendStateMachine(machine);
  return machine;
}

void s_Logic::AppendStateMachine(StateMachine* machine) {
  machine->mListIndex = static_cast<int32_t>(mStateMachines.size());
  mStateMachines.push_back(machine);
}

int s_Logic::TemplateIndexOf(int32_t type) {
  static constexpr int kIndex[] = {0, 1, 3, 8, 0, 0, 9, 2, 5, 6, 7, 4, 10, 11, 12, 13, 14, 15, 16, 17};
  static_assert(std::size(kIndex) == std::size(kLogicTypeNames));
  if (type < 0 || static_cast<size_t>(type) >= std::size(kIndex)) return 0;
  return kIndex[type];
}

std::string s_Logic::TemplateName(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= mTemplateNames.size()) return "(none)";
  return mTemplateNames[static_cast<size_t>(index)];
}

bool s_Logic::FirstTime(const std::string& key) { return mLoggedOnce.insert(key).second; }

int s_Logic::CreateNavMesh() {
  auto* mesh = new NavMesh();
  mesh->ID = mNextNavMeshId;
  mNavMeshes.push_back(mesh);
  ++mNextNavMeshId;
  return mesh->ID;
}
