#pragma once
// Levels of doors, switches, keys, checkpoints and shadow sources built in
// code, run in whole logic frames on the gameplay harness: the shipped
// templates with a stand-in START state, an interface system that records
// the prompt calls (and answers "displayed" from the elements), interface
// elements made in code, the sounds the objects play, a main camera and a
// player moved by hand into and out of the triggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/LogicKinds.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"
#include "tests/support/GameplayHarness.h"
#include "tests/support/WavFixture.h"

namespace test {

// Stands for the resting state every machine starts in.
class RestingState : public StateOf<RestingState> {
 public:
  using StateOf::StateOf;
  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }
};

inline LogicState* MakeRestingState(c_Logic* owner) { return new RestingState(owner); }
inline constexpr StateKind kRestingStateKind[] = {{STATE_TYPE::START, &MakeRestingState}};

class ObjectiveFixture : public GameplayHarness {
 protected:
  static constexpr int kE = 69;

  void SetUp() override {
    GameplayHarness::SetUp();
    // The recording interface takes the place of the one the harness made.
    ui = new ElementRecordingUI();
    g_s_UI = ui;
    ui->Init();
    delete engine.systemManager.mSystems[10];
    engine.systemManager.AddSystem(10, ui);
    g_s_UI = ui;
    SetKindsForTesting(kRestingStateKind, {});
    for (const char* sound : {"DoorOpen.wav", "DoorSwitchPress.wav", "PlayerJump.wav"}) {
      wavfixture::WriteFile(std::string(kAudioFolder) + sound, wavfixture::ConstantWav(480, {0.1f}));
      g_s_Audio->LoadSound(sound);
    }
  }
  void TearDown() override {
    SetKindsForTesting({}, {});
    GameplayHarness::TearDown();
  }

  // ---- Builders. Each entity gets a transform at `at`.

  Entity* Placed(const std::string& name, const std::string& tag, Vector3f at, float yaw = 0.0f) {
    Entity* e = AddEntity(name, tag);
    auto* t = Add<c_Transform>(e);
    t->mTrans = at;
    t->mRotation.y = yaw;
    t->Update();
    return e;
  }
  c_Logic* LogicOn(Entity* e, LOGIC_TYPES type) {
    auto* c = Add<c_Logic>(e);
    c->type = static_cast<int32_t>(type);
    return c;
  }
  c_SphereCollider* TriggerSphere(Entity* e, float radius = 1.0f) {
    auto* s = Add<c_SphereCollider>(e);
    s->mRadius = radius;
    s->isTrigger = true;
    return s;
  }

  // The player: a box body moved by hand, no gravity, the logic system's
  // player.
  Entity* MakePlayer(Vector3f at = Vector3f{-20, 0, 0}) {
    Entity* e = Placed("Player", "Player", at);
    Add<c_AABBCollider>(e)->mScale = Vector3f{0.4f, 0.4f, 0.4f};
    body = Add<c_Rigidbody>(e);
    body->mFuturePos = at;
    player = LogicOn(e, LOGIC_TYPES::NONE);
    logic().mPlayerEntity = e;
    return e;
  }
  void MovePlayer(Vector3f to) {
    ASSERT_NE(player, nullptr);
    EntityOf(player)->GetComponent<c_Transform>()->mTrans = to;
    body->mFuturePos = to;
  }

  // A door of width 2 x half-extent along its face (box scale (1, 2, 0.25)
  // for yaw 0/180, (0.25, 2, 1) for 90/270).
  c_Logic* MakeDoor(const std::string& name, Vector3f at, float yaw, int locks = 1, const std::string& tag = "Door") {
    Entity* e = Placed(name, tag, at, yaw);
    auto* box = Add<c_AABBCollider>(e);
    const bool alongX = yaw == 0.0f || yaw == 180.0f;
    box->mScale = alongX ? Vector3f{1.0f, 2.0f, 0.25f} : Vector3f{0.25f, 2.0f, 1.0f};
    Add<c_Audio>(e);
    c_Logic* c = LogicOn(e, LOGIC_TYPES::DOOR);
    c->numOfLocks = locks;
    return c;
  }
  c_Logic* MakeKey(const std::string& name, Vector3f at, const std::string& door = "Door") {
    Entity* e = Placed(name, "Key", at);
    TriggerSphere(e);
    Add<c_Graphics>(e);
    Add<c_Audio>(e);
    c_Logic* c = LogicOn(e, LOGIC_TYPES::KEY);
    c->doorToUnlock = door;
    return c;
  }
  c_Logic* MakeSwitch(const std::string& name, Vector3f at, const std::string& door = "Door",
                      Vector3f camPos = Vector3f{5, 6, 7}, Vector3f camAngles = Vector3f{-20, 135, 0}) {
    Entity* e = Placed(name, "DoorSwitch", at);
    TriggerSphere(e);
    Add<c_Graphics>(e)->model.directory = "DoorSwitchOff.fbxmvn";
    Add<c_Audio>(e);
    c_Logic* c = LogicOn(e, LOGIC_TYPES::DOORSWITCH);
    c->doorToUnlock = door;
    c->mCamDoorPos = camPos;
    c->mCamDoorOrientation = camAngles;
    return c;
  }
  c_Logic* MakeCheckpoint(const std::string& name, Vector3f at) {
    Entity* e = Placed(name, "Checkpoint", at);
    Add<c_AABBCollider>(e)->isTrigger = true;
    return LogicOn(e, LOGIC_TYPES::CHECKPOINT);
  }
  c_Logic* MakeShadowSource(const std::string& name, Vector3f at) {
    Entity* e = Placed(name, "ShadowSource", at);
    TriggerSphere(e);
    return LogicOn(e, LOGIC_TYPES::SHADOWSOURCE);
  }
  // An in-game (group 3) interface element.
  c_UI* Element(const std::string& name, uint32_t type = 2) {
    Entity* e = Placed(name + "Element", "UI", Vector3f{});
    auto* u = Add<c_UI>(e);
    u->mUIName = name;
    u->mUIGroup = 3;
    u->mUIType = type;
    return u;
  }
  // The main camera, at `at` with pitch and yaw.
  c_Camera* MakeCamera(Vector3f at, float pitch, float yaw) {
    Entity* e = Placed("Camera", "Camera", at);
    camera = Add<c_Camera>(e);
    camera->Position = at;
    camera->Pitch = pitch;
    camera->Yaw = yaw;
    camera->UpdateCameraVectors();
    g_s_Graphics->SetMainCameraComponent(camera);
    return camera;
  }

  // The scene start of every system: machines built, physics bound.
  void Start() {
    StartScene();
    g_s_Physics->OnSceneStart();
  }
  // Destroys every entity (as a level change would) and forgets the
  // recorded calls, for the next case of a table.
  void ClearLevel() {
    std::vector<Entity*> all;
    for (auto& [id, entity] : factory().mEntities) all.push_back(&entity);
    for (Entity* e : all) factory().QueueEntityDestroy(e->mID, e);
    factory().Update();
    g_s_Graphics->doorPanActive = false;
    ui->Clear();
    player = nullptr;
    body = nullptr;
    camera = nullptr;
  }
  void Frames(int n, std::initializer_list<int> held = {}, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) Frame(held, dt);
  }

  // The machine's state of the class (null when the machine has none).
  template <typename T>
  static T* StateIn(c_Logic* c) {
    if (!c || !c->mStateMachine) return nullptr;
    for (LogicState* s : c->mStateMachine->mStateList) {
      if (auto* t = dynamic_cast<T*>(s)) return t;
    }
    return nullptr;
  }
  static Entity* EntityOf(const ComponentBase* c) { return g_Engine->factory.FindEntity(c->entityID); }
  static c_Transform* TransformOf(const ComponentBase* c) { return EntityOf(c)->GetComponent<c_Transform>(); }
  static c_AABBCollider* BoxOf(const ComponentBase* c) { return EntityOf(c)->GetComponent<c_AABBCollider>(); }
  static c_Audio* AudioOf(const ComponentBase* c) { return EntityOf(c)->GetComponent<c_Audio>(); }

  // What restart scripts do: Reset every entry of the player's list.
  void RestartFromCheckpoint() {
    for (const LogicStateRef& ref : player->door_switch_key_list) {
      if (LogicState* s = ref.Get()) s->Reset();
    }
  }

  ElementRecordingUI* ui = nullptr;
  c_Logic* player = nullptr;
  c_Rigidbody* body = nullptr;
  c_Camera* camera = nullptr;
};

}  // namespace test
