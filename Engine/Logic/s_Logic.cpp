#include "Engine/Logic/s_Logic.h"

#include <iterator>
#include <string>

#include "Engine/Audio/s_Audio.h"
#include "Engine/BasicStates/SwitchState.h"
#include "Engine/BossWeapons/BossMissileState.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/ShadowFormSetUp.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/PlayerStates/StretchingState.h"
#include "Engine/PlayerStates/SwimmingState.h"
#include "Engine/Serialization/LogicFileKinds.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/UI/s_UI.h"
#include "Platform/FileSystem.h"

s_Logic* g_s_Logic = nullptr;

namespace {
constexpr const char* kTemplateFolder = "Assets/Serialization/StateMachine/";

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Entity* OwnerOf(const ComponentBase* component) {
  return component && g_Engine ? g_Engine->factory.FindEntity(component->entityID) : nullptr;
}

bool SceneIs(const char* name) { return g_Engine && g_Engine->mCurrentScene == name; }

// The win sound through the music source's c_Audio (nothing without one).
void PlayWinSound(Entity* musicSource) {
  c_Audio* audio = GetAudio(musicSource);
  if (!audio) return;
  if (g_s_Audio) g_s_Audio->StopAllLoops();
  audio->mFade = AudioFade{0.0f, 0.75f, 0.5f};
  PlayOneShotAudio("LevelWin.wav", audio, &audio->mFade);
}
}  // namespace

c_CapsuleCollider* GetCapsuleCollider(Entity* entity) {
  return entity ? static_cast<c_CapsuleCollider*>(entity->fGetComponent(component_type::CapsuleCollider)) : nullptr;
}
c_SphereCollider* GetSphereCollider(Entity* entity) {
  return entity ? static_cast<c_SphereCollider*>(entity->fGetComponent(component_type::SphereCollider)) : nullptr;
}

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
void s_Logic::ResetForSceneStart() {
  // A level's entities die with it: nothing found in one level may answer
  // in the next (the boss's phase sets the boss again).
  mPlayerEntity.Reset();
  mBossEntity.Reset();
  mDialogueEntity.Reset();
  mCurrentCheckpoint.Reset();
  mBossDeathAnswered.Reset();
  mBossAlive = false;
  SwitchState::sPromptSoundStarted = false;
  // A level left while a missile flew would keep the next boss's first
  // volley silent.
  BossMissileState::sMissileBlastArmed = true;
  // The form's last position and the swim's first frame belong to the level
  // left: the next level's first stretch frame must not charge the way
  // between the two.
  StretchingState::ResetForSceneStart();
  SwimmingState::ResetForSceneStart();
  // A level left while a light was being turned would hold the follow
  // camera still in the next one.
  if (g_s_Graphics) g_s_Graphics->lightEditMode = false;
  // A level left during a drain would leave the pads vibrating.
  if (g_s_Input) g_s_Input->VibrateControllers(0.0f, 0.0f);
}

void s_Logic::OnSceneStart() {
  ResetForSceneStart();

  // The player's shadow form. By index, since the set-up adds a component
  // to this very list; the walk ends with it.
  for (size_t i = 0; i < shadowStretchingManager.mDenseList.size(); ++i) {
    c_ShadowStretching* c = shadowStretchingManager.mDenseList[i];
    Entity* owner = OwnerOf(c);
    if (owner && owner->mTag == "Player") {
      SetUpShadow(*c);
      break;
    }
  }
  // Only the player and its form keep a shadow-stretching component. The
  // removal moves the last component into the freed slot, so the list is
  // read whole before anything goes.
  std::vector<c_ShadowStretching*> strays;
  for (c_ShadowStretching* c : shadowStretchingManager.mDenseList) {
    Entity* owner = OwnerOf(c);
    if (c && !(owner && (owner->mTag == "Player" || owner->mTag == "ActualShadow"))) strays.push_back(c);
  }
  for (c_ShadowStretching* c : strays) {
    if (g_Engine) g_Engine->factory.RemoveComponent(OwnerOf(c), c);
  }

  for (size_t i = 0; i < logicManager.mDenseList.size(); ++i) {
    if (c_Logic* logic = logicManager.mDenseList[i]) logic->BuildStateMachine();
  }
  mGameLose = false;
  if (!mPlayerEntity.Get()) {
    for (c_Logic* logic : logicManager.mDenseList) {
      Entity* owner = OwnerOf(logic);
      if (owner && owner->mTag == "Player") {
        mPlayerEntity = owner;
        break;
      }
    }
  }
  mDialogueEntity = g_Engine ? g_Engine->factory.FindEntityByNameInMapOrder("Dialogue") : nullptr;
}

void s_Logic::Update() {
  if (!g_Engine || !g_Engine->isPlaying || g_Engine->isPaused) return;
  if (SceneIs("mainmenu.txt") || SceneIs("splashscreen.txt") || logicManager.mDenseList.empty()) return;

  Entity* endTrigger = nullptr;
  Entity* player = nullptr;
  Entity* musicSource = nullptr;
  const bool panning = g_s_Graphics && g_s_Graphics->doorPanActive;
  // By index: a state may add components while the list is walked.
  for (size_t i = 0; i < logicManager.mDenseList.size(); ++i) {
    c_Logic* logic = logicManager.mDenseList[i];
    if (!logic) continue;
    Entity* owner = OwnerOf(logic);
    if (owner) {
      if (!endTrigger && owner->mTag == "EndTrigger") {
        endTrigger = owner;
      } else if (!player && owner->mTag == "Player") {
        player = owner;
        mPlayerEntity = owner;
      } else if (!musicSource && owner->mTag == "BGMSource") {
        musicSource = owner;
      }
    }
    if (panning && owner && owner->mTag == "Enemy") continue;
    logic->Update();
  }

  if (player) {
    c_Logic* playerLogic = player->GetComponent<c_Logic>();
    if (playerLogic && playerLogic->mHealth <= 0) return;
  }
  const bool gateOpen = (endTrigger && !mBossAlive) || (g_s_Input && g_s_Input->IsKeyTriggered('0'));
  if (!gateOpen) return;

  // The boss check answers each death once: the clip, the interface's slide
  // timer and the win sound would otherwise restart in every frame.
  Entity* boss = mBossEntity.Get();
  if (boss && !SceneIs("EndCutscene.txt") && !(mBossDeathAnswered == mBossEntity)) {
    c_Logic* bossLogic = boss->GetComponent<c_Logic>();
    if (bossLogic && bossLogic->mHealth <= 0) {
      mBossDeathAnswered = mBossEntity;
      c_Graphics* graphics = boss->GetComponent<c_Graphics>();
      if (graphics && graphics->currentAnim != 9) graphics->ChangeAnimations(9, true);
      if (g_s_UI) g_s_UI->mSlideTimer = 0.0f;
      PlayWinSound(musicSource);
    }
  }

  if (!endTrigger || SceneIs("EndCutscene.txt")) return;
  auto* trigger = endTrigger->GetComponent<c_AABBCollider>();
  if (!trigger || !trigger->fGetTriggerCollisions("Player")) return;
  if (g_s_UI) g_s_UI->ShowLevelCleared();
  PlayWinSound(musicSource);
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
