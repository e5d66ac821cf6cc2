/*
 * Runs a switch press in stages that Update moves along: Press takes the locks off the doors and
 * asks for a fade-out, StartPan moves the camera to the owner's stored pose, and EndPan moves it
 * back. mPanPending, mStartPan and mPanClosing tell which stage is current. The movement lock set
 * by Press is released by EndPan, or by Reset when the pan has not begun. Update handles the pan
 * before it returns on mActivated, since a pressed switch still has its pan to finish.
 */
#include "Engine/ObjectiveStates/DoorSwitchState.h"

#include "Engine/Audio/c_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/UI/c_UI.h"

namespace {
constexpr const char* kKind = "Door switch";
constexpr const char* kFade = "FadeScreen";
constexpr const char* kPrompt = "DoorSwitchPrompt";
// Prompt clips: the prompt comes in, goes away; the fade goes out, comes in.
constexpr int kPromptIn = 23;
constexpr int kPromptOut = 24;
constexpr int kFadeOut = 25;
constexpr int kFadeIn = 26;
// The last frame of the fade-out.
constexpr uint32_t kFadedOut = 5;
constexpr float kPanSeconds = 3.0f;
}  // namespace

const property::table& DoorSwitchState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<DoorSwitchState>("DoorSwitchState",
      property::Member<&DoorSwitchState::mActivated>("mActivated").Help("DoorSwitchState"));
  return table;
}

void DoorSwitchState::OnEnter() {
  // A list already filled is kept, so entering again cannot add a door twice and make one press
  // take two of its locks.
  if (!mDoors.empty() || !mParent || !g_s_Logic) return;
  for (c_Logic* logic : g_s_Logic->logicManager.mDenseList) {
    if (!logic || !g_Engine) continue;
    const Entity* entity = g_Engine->factory.FindEntity(logic->entityID);
    if (entity && entity->mTag == mParent->doorToUnlock) mDoors.emplace_back(logic);
  }
}

void DoorSwitchState::Update(float dt) {
  Entity* self = objective::EntityOf(*this);
  if (!self || !mParent) return;
  c_UI* fade = objective::InGameElement(kFade);
  auto* trigger = self->GetComponent<c_SphereCollider>();
  // The result is not used to return early: without a trigger `inside` stays null and no press can
  // happen, but a pan under way still has to end.
  mMissing.Check(trigger, *this, kKind, "c_SphereCollider", "it cannot be pressed");
  const Entity* inside = trigger ? trigger->fGetTriggerCollisions("Player") : nullptr;

  // The pan of a press starts once the fade-out has ended, wherever the
  // player stands by then.
  // (A fade element gone meanwhile starts it at once.)
  if (mPanPending && !mStartPan && (!fade || fade->currIndex == kFadedOut)) StartPan(fade);

  if (mStartPan) {
    mTimer += dt;
    // mStartPan stays set while the closing fade-out plays, so the camera holds the door view
    // until the screen is dark and EndPan runs.
    if (mTimer >= kPanSeconds) {
      mTimer = 0.0f;
      if (fade) {
        objective::ShowClip(kFade, kFadeOut);
        mPanClosing = true;
      } else {
        EndPan(nullptr);
      }
    }
    if (mPanClosing && fade && fade->currIndex == kFadedOut) EndPan(fade);
  }

  if (mActivated) return;

  c_UI* prompt = objective::InGameElement(kPrompt);
  const bool hasPrompt = mMissing.Check(prompt, *this, kKind, kPrompt, "no prompt shown");
  if (hasPrompt && trigger && objective::PlayerJustLeft(*trigger)) prompt->display = false;
  // Asked for only while the prompt is not displayed; otherwise the clip would be requested again
  // on each frame the player stands inside.
  if (hasPrompt && inside && !objective::IsDisplayed(kPrompt)) objective::ShowClip(kPrompt, kPromptIn);

  if (inside && objective::EPressed()) Press(fade);
}

void DoorSwitchState::Press(c_UI* fade) {
  Entity* self = objective::EntityOf(*this);
  objective::RecordUse(*this);
  if (Entity* player = objective::Player()) {
    if (c_Logic* logic = player->GetComponent<c_Logic>()) logic->mLockPlayerMovement = true;
    if (auto* body = player->GetComponent<c_Rigidbody>()) {
      // The movement lock is just a flag on the player's logic, so the motion the body brought
      // into the press is zeroed separately.
      body->mTotalForce = Vector3f{};
      body->mVelocity = Vector3f{};
      body->mAcceleration = Vector3f{};
    }
  }
  for (const ComponentRef<c_Logic>& ref : mDoors) {
    // One lock per press: a door at numOfLocks 2 drops to 1 and needs another switch or key to
    // reach 0. Doors that no longer exist are skipped.
    if (c_Logic* door = ref.Get()) door->numOfLocks -= 1;
  }
  if (self && self->mName != "ElevatorSwitch") {
    auto* graphics = self->GetComponent<c_Graphics>();
    if (mMissing.Check(graphics, *this, kKind, "c_Graphics", "its model stays") && g_s_Graphics) {
      g_s_Graphics->UpdateModel(graphics, "DoorSwitchOn.fbxmvn");
    }
  }
  auto* audio = self ? self->GetComponent<c_Audio>() : nullptr;
  if (mMissing.Check(audio, *this, kKind, "c_Audio", "it is pressed silently")) {
    objective::PlayOneShot("DoorOpen.wav", *audio);
  }
  mActivated = true;
  if (objective::InGameElement(kPrompt)) objective::ShowClip(kPrompt, kPromptOut);
  mPanPending = true;
  if (fade) {
    objective::ShowClip(kFade, kFadeOut);
  } else {
    StartPan(nullptr);
  }
}

void DoorSwitchState::StartPan(c_UI* fade) {
  mPanPending = false;
  mPanClosing = false;
  mTimer = 0.0f;
  mStartPan = true;
  if (g_s_Graphics) g_s_Graphics->doorPanActive = true;
  // Copied before SwapPose, which overwrites these fields of the owner with the camera's view.
  mDoorPos = mParent->mCamDoorPos;
  mDoorOrientation = mParent->mCamDoorOrientation;
  c_Camera* camera = g_s_Graphics ? g_s_Graphics->MainCamera() : nullptr;
  // EndPan restores this camera, even if another one has become the main camera by then. With no
  // camera the pan still runs its time, so the player is freed as usual.
  mPanCamera = camera;
  if (camera) SwapPose(*camera, *mParent);
  if (fade) objective::ShowClip(kFade, kFadeIn);
}

void DoorSwitchState::EndPan(c_UI* fade) {
  mTimer = 0.0f;
  mStartPan = false;
  mPanPending = false;
  mPanClosing = false;
  if (g_s_Graphics) g_s_Graphics->doorPanActive = false;
  if (fade) objective::ShowClip(kFade, kFadeIn);
  // The camera takes back the view it had; the switch keeps its door pose
  // for the next pan.
  if (c_Camera* camera = mPanCamera.Get()) SwapPose(*camera, *mParent);
  mPanCamera.Reset();
  // After the swap the owner holds the pose the camera had at the end of the pan, and if the
  // camera is gone it still holds the player's view. Writing the saved copy covers both cases.
  mParent->mCamDoorPos = mDoorPos;
  mParent->mCamDoorOrientation = mDoorOrientation;
  if (c_Logic* player = objective::PlayerLogic()) player->mLockPlayerMovement = false;
}

// A second call with the same pair undoes the first, which is how EndPan reverses StartPan. Roll
// is not exchanged: the holder's z becomes 0.
void DoorSwitchState::SwapPose(c_Camera& camera, c_Logic& holder) {
  const Vector3f position = camera.Position;
  const float pitch = camera.Pitch;
  const float yaw = camera.Yaw;
  camera.Position = holder.mCamDoorPos;
  camera.Pitch = holder.mCamDoorOrientation.x;
  camera.UpdateCameraVectors();
  camera.Yaw = holder.mCamDoorOrientation.y;
  camera.UpdateCameraVectors();
  holder.mCamDoorPos = position;
  holder.mCamDoorOrientation = Vector3f{pitch, yaw, 0.0f};
}

void DoorSwitchState::Reset() {
  if (!mActivated) return;
  if (mStartPan) {
    // Without a fade element EndPan restores the view at once and asks for no clip.
    EndPan(nullptr);
  } else if (mPanPending) {
    // The camera has not moved yet at this stage, so the movement lock is all there is to undo.
    mPanPending = false;
    if (c_Logic* player = objective::PlayerLogic()) player->mLockPlayerMovement = false;
  }
  mActivated = false;
  mTimer = 0.0f;
  mStartPan = false;
  for (const ComponentRef<c_Logic>& ref : mDoors) {
    // Mirrors the decrement in Press; the mActivated test at the top keeps the two paired, so
    // repeated resets cannot pile up locks.
    if (c_Logic* door = ref.Get()) door->numOfLocks += 1;
  }
  Entity* self = objective::EntityOf(*this);
  if (self && self->mName != "ElevatorSwitch") {
    auto* graphics = self->GetComponent<c_Graphics>();
    if (mMissing.Check(graphics, *this, kKind, "c_Graphics", "its model stays") && g_s_Graphics) {
      g_s_Graphics->UpdateModel(graphics, "DoorSwitchOff.fbxmvn");
    }
  }
}
