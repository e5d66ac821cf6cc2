#pragma once
// The player's world built in code on the gameplay harness: a player named
// and tagged "Player" (capsule on layer 2 standing on the floor, rigid body
// with gravity, sound, model, input, logic of the player type, shadow
// stretching), a main camera, a directional light, floor boxes, and the
// other pieces of the light and shadow tests (guards, planes, stairs, the
// shadow form). The interface system is replaced by one that records the
// prompt calls gameplay makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/c_Light.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/c_Input.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/LogicKinds.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/LogicStateNode.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"
#include "tests/support/GameplayHarness.h"

namespace test {

// A START state that does nothing, for as long as the kind table has none.
class QuietStartState : public StateOf<QuietStartState> {
 public:
  using StateOf::StateOf;
  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }
};

class PlayerFixture : public GameplayHarness {
 protected:
  // The player capsule: centre this high above the floor it stands on.
  static constexpr float kRadius = 0.5f;
  static constexpr float kHalfSegment = 0.475f;
  static constexpr float kStandHeight = kRadius + kHalfSegment;

  void SetUp() override {
    player = nullptr;
    playerTransform = nullptr;
    body = nullptr;
    audio = nullptr;
    graphics = nullptr;
    playerLogic = nullptr;
    camera = nullptr;
    GameplayHarness::SetUp();
    ReplaceInterface();
    const auto states = StateKinds();
    const bool hasStart = std::any_of(states.begin(), states.end(),
                                      [](const StateKind& k) { return k.type == STATE_TYPE::START; });
    if (!hasStart) SetKindsForTesting(kQuietStart, {});
  }
  void TearDown() override {
    SetKindsForTesting({}, {});
    GameplayHarness::TearDown();
  }

  // The interface system becomes an ElementRecordingUI (system 10, its element
  // manager the factory's).
  void ReplaceInterface() {
    auto* recorder = new ElementRecordingUI();
    SystemBase* old = engine.systemManager.mSystems[10];
    g_s_UI = recorder;
    engine.systemManager.AddSystem(10, recorder);
    recorder->Init();
    delete old;
    ui = recorder;
  }

  // An entity with a transform at `at`.
  Entity* Place(const std::string& name, const Vector3f& at, const std::string& tag = "") {
    Entity* e = AddEntity(name, tag);
    c_Transform* t = Add<c_Transform>(e);
    t->mTrans = at;
    t->mScale = Vector3f{1, 1, 1};
    t->Update();
    return e;
  }
  // A static box centred at `at` with half sizes `half`.
  Entity* Box(const std::string& name, const Vector3f& at, const Vector3f& half, const std::string& tag = "") {
    Entity* e = Place(name, at, tag);
    e->GetComponent<c_Transform>()->mScale = half;
    Add<c_AABBCollider>(e);
    return e;
  }
  // A floor box whose top is at y = top, named and tagged "Floor".
  Entity* Floor(float top = 0.0f, const Vector3f& centre = {0, 0, 0}, float half = 20.0f) {
    return Box("Floor", Vector3f{centre.x, top - 1.0f, centre.z}, Vector3f{half, 1.0f, half});
  }
  // A model that casts shadows (or not) on the entity.
  c_Graphics* Model(Entity* e, bool casts = true) {
    c_Graphics* g = Add<c_Graphics>(e);
    g->haveShadow = casts;
    return g;
  }
  // A guard: capsule at `at`, a model casting shadows.
  Entity* Guard(const Vector3f& at, bool casts = true, const std::string& name = "Enemy") {
    Entity* e = Place(name, at, "Enemy");
    auto* capsule = Add<c_CapsuleCollider>(e);
    capsule->mRadius = kRadius;
    capsule->mHeight = kHalfSegment;
    Model(e, casts);
    return e;
  }
  // A horizontal plane collider at `at` with half sizes `half` (x, z).
  Entity* Plane(const std::string& name, const Vector3f& at, float half) {
    Entity* e = Place(name, at);
    e->GetComponent<c_Transform>()->mScale = Vector3f{half, 1.0f, half};
    Add<c_PlaneCollider>(e);
    return e;
  }

  // The player standing with its feet on y = feet at (x, z), with the
  // collider kind asked for.
  Entity* MakePlayer(const Vector3f& at = {0, kStandHeight, 0}, int colliderKind = component_type::CapsuleCollider) {
    player = Place("Player", at, "Player");
    playerTransform = player->GetComponent<c_Transform>();
    if (colliderKind == component_type::CapsuleCollider) {
      auto* capsule = Add<c_CapsuleCollider>(player);
      capsule->mRadius = kRadius;
      capsule->mHeight = kHalfSegment;
      capsule->colliderTag = 2;
    } else if (colliderKind != 0) {
      auto* collider = static_cast<c_Collider*>(factory().AddComponent(player, colliderKind, true));
      collider->colliderTag = 2;
    }
    body = Add<c_Rigidbody>(player);
    body->mUseGravity = true;
    body->mFuturePos = at;
    audio = Add<c_Audio>(player);
    graphics = Model(player);
    Add<c_Input>(player);
    playerLogic = Add<c_Logic>(player);
    playerLogic->type = static_cast<int32_t>(LOGIC_TYPES::PLAYER);
    Add<c_ShadowStretching>(player);
    logic().mPlayerEntity = player;
    return player;
  }

  // The shadow form at `at`: a capsule, a rigid body, logic and shadow
  // stretching; both shadow-stretching components name the form.
  Entity* MakeShadowForm(const Vector3f& at) {
    // This form replaces the one the scene start set up.
    if (Entity* earlier = factory().FindEntityByTag("ActualShadow")) {
      factory().QueueEntityDestroy(earlier->mID, earlier);
      factory().Update();
    }
    Entity* form = Place("ActualShadow", at, "ActualShadow");
    auto* capsule = Add<c_CapsuleCollider>(form);
    capsule->mRadius = 0.3f;
    capsule->mHeight = 0.1f;
    Add<c_Rigidbody>(form)->mFuturePos = at;
    Add<c_Logic>(form);
    auto* formStretching = Add<c_ShadowStretching>(form);
    formStretching->mIsShadow = true;
    formStretching->mShadowEntityId = static_cast<int>(form->mID);
    player->GetComponent<c_ShadowStretching>()->mShadowEntityId = static_cast<int>(form->mID);
    return form;
  }

  // The main camera, marked, looking along yaw 0 (+x) until turned.
  c_Camera* MakeCamera() {
    Entity* e = Place("MainCamera", Vector3f{0, 3, -6});
    camera = Add<c_Camera>(e);
    camera->isMainCamera = true;
    return camera;
  }
  // The directional light and the noise marker.
  void MakeLight() { Add<c_BaseLight>(Place("DirLight", Vector3f{0, 10, 0})); }
  c_UI* MakeElement(const std::string& name) {
    c_UI* element = Add<c_UI>(Place(name, Vector3f{0, 0, 0}));
    element->mUIName = name;
    element->mUIGroup = 3;
    return element;
  }

  // The scene start of every system; the player stays the logic's player.
  void Start() {
    engine.systemManager.OnSceneStart();
    if (player) logic().mPlayerEntity = player;
  }
  // Turns the renderer's camera to a yaw (degrees; 0 looks along +x).
  void TurnCamera(float yaw) {
    c_Camera& c = g_s_Graphics->ActiveCamera();
    c.Yaw = yaw;
    c.Pitch = 0.0f;
    c.UpdateCameraVectors();
  }

  int32_t CurrentState() const {
    const StateMachine* m = playerLogic ? playerLogic->mStateMachine : nullptr;
    return m && m->mCurrentState ? m->mCurrentState->mStateType : -1;
  }
  int32_t CurrentNode() const {
    const StateMachine* m = playerLogic ? playerLogic->mStateMachine : nullptr;
    const LogicState* s = m ? m->mCurrentState : nullptr;
    return s && s->mCurrentNode ? s->mCurrentNode->mNodeType : -1;
  }
  // How many lines of the engine log contain `text`.
  int LogLines(const std::string& text) const {
    int n = 0;
    for (size_t at = Log().find(text); at != std::string::npos; at = Log().find(text, at + 1)) ++n;
    return n;
  }
  bool StreamPlaying(const std::string& name) {
    SoundEntry* entry = g_s_Audio->FindStream(name);
    return entry && entry->IsPlaying();
  }

  static constexpr StateKind kQuietStart[] = {
      {STATE_TYPE::START, [](c_Logic* owner) -> LogicState* { return new QuietStartState(owner); }}};

  ElementRecordingUI* ui = nullptr;
  Entity* player = nullptr;
  c_Transform* playerTransform = nullptr;
  c_Rigidbody* body = nullptr;
  c_Audio* audio = nullptr;
  c_Graphics* graphics = nullptr;
  c_Logic* playerLogic = nullptr;
  c_Camera* camera = nullptr;
};

}  // namespace test
