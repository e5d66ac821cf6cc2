/*
 * Lets the player turn a light: the camera flies to the view the switch gives, A and D turn the
 * light, and E flies the camera back and asks to leave. One clock, mPanTime, serves both flights
 * and runs on in between; mPanDone, mPanningBack and mFinished tell Update which stage it is in.
 * OnEnter has to run first, since it resets these and records the two camera poses the flights go
 * between. Without a switch that has logic, the state only asks to be left.
 */
#include "Engine/PlayerStates/LightSwitchingState.h"

#include <algorithm>
#include <string>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/BasicStates/StateOwner.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/MovementLogicNodes/MovementSupport.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/PlayerStates/PlayerStateParts.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"

namespace {
constexpr const char* kState = "Light switching";
constexpr const char* kPrompt = "LightDirPrompt";
constexpr const char* kTurnLoop = "SwitchChangeDirection.wav";
constexpr const char* kUpSound = "SwitchCameraUp.wav";
constexpr const char* kDownSound = "SwitchCameraDown.wav";
constexpr float kVolume = 0.5f;
constexpr uint32_t kClipPressSwitch = 3;
constexpr int kKeyA = 65;
constexpr int kKeyD = 68;
constexpr int kKeyE = 69;
// Prompt clips: no turn key held, A held, D held.
constexpr int kPromptIdle = 11;
constexpr int kPromptA = 12;
constexpr int kPromptD = 13;

// Without an input system no key reads as triggered, released or held, so the flight back does not
// start.
bool Triggered(int key) { return g_s_Input && g_s_Input->IsKeyTriggered(key); }
bool Released(int key) { return g_s_Input && g_s_Input->IsKeyReleased(key); }
bool Held(int key) { return g_s_Input && g_s_Input->IsKeyDown(key); }

c_Camera* Camera() { return g_s_Graphics ? &g_s_Graphics->ActiveCamera() : nullptr; }

void Place(c_Camera& cam, const Vector3f& position, float yaw, float pitch) {
  cam.Position = position;
  cam.Yaw = yaw;
  cam.Pitch = pitch;
  cam.UpdateCameraVectors();
}

// Stops the turn loop: on the player's channel when it has one, else on the
// stream's own; either way it is marked not playing.
void StopTurnLoop(c_Audio* audio) {
  SoundEntry* entry = g_s_Audio ? g_s_Audio->FindStream(kTurnLoop) : nullptr;
  if (audio) {
    audio->StopAfter(0.0f);
  } else if (entry) {
    snd::Stop(entry->channel);
  }
  if (entry) entry->playing = false;
}

void ShowPrompt(int clip) {
  if (g_s_UI) g_s_UI->ShowInGameUI(kPrompt, true, clip);
}
}  // namespace

const property::table& LightWorksState::StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

void LightWorksState::OnEnter() {
  Entity* e = OwnerEntity(*this);
  Entity* light = mParent ? mParent->mLightSwitch.Get() : nullptr;
  c_Logic* sw = light ? light->GetComponent<c_Logic>() : nullptr;
  mNoSwitch = sw == nullptr;
  // Set ahead of the early return, so that no visit starts with the clock or the flags of the one
  // before.
  mPanDuration = 1.0f;
  mPanTime = 0.0f;
  mPanningIn = true;
  mPanDone = false;
  mFinished = false;
  mPanningBack = false;
  if (mNoSwitch) {
    // Once per built machine, that is once per scene: a player pressing E
    // again and again would otherwise fill the log.
    const int machine = mParent && mParent->mStateMachine ? mParent->mStateMachine->id : -1;
    if (e && g_s_Logic && g_s_Logic->FirstTime("light switching without switch " + std::to_string(machine))) {
      LogToEngine("Light switching: %s has no light switch with logic to turn: the state is left\n",
                  e->mName.c_str());
    }
    if (mParent) mParent->mChangeState = true;
    return;
  }

  c_Audio* audio = player_parts::Part<c_Audio>(kState, e, mParent, "c_Audio");
  if (audio) audio->mStopLoop = true;
  movement::SetClip(player_parts::Part<c_Graphics>(kState, e, mParent, "c_Graphics"), kClipPressSwitch, true);
  if (c_Camera* cam = Camera()) {
    // Taken before Update first moves the camera; the flight back ends at this pose.
    mStartCamPos = cam->Position;
    mStartCamYaw = cam->Yaw;
    mStartCamPitch = cam->Pitch;
  }
  // Copied once, so a later change to the switch does not move the view during the visit.
  mTargetCamPos = sw->mCamPanFinalPos;
  mTargetCamYaw = sw->mFinalRotationForLightSwitch;
  mTargetCamPitch = kViewPitch;
  if (g_s_Graphics) g_s_Graphics->lightEditMode = true;
  if (c_Rigidbody* body = player_parts::Part<c_Rigidbody>(kState, e, mParent, "c_Rigidbody")) {
    body->mVelocity = Vector3f{};
  }
  if (audio) {
    audio->mVolume = kVolume;
    audio->StopAfter(0.0f);
  }
  movement::SilenceSwitchPrompt();
  if (audio) PlayOneShotAudio(kUpSound, audio, nullptr);
}

void LightWorksState::Update(float dt) {
  if (mNoSwitch) {
    // Asked again on each update until the state is left. Nothing below may run, as OnEnter
    // recorded no camera poses.
    if (mParent) mParent->mChangeState = true;
    return;
  }
  Entity* e = OwnerEntity(*this);
  c_Audio* audio = e ? e->GetComponent<c_Audio>() : nullptr;
  c_Camera* cam = Camera();
  // Used only while mPanTime is at most mPanDuration, so it stays between 0 and 1.
  const float s = mPanTime / mPanDuration;

  // With dt 0.4 the flight in is drawn at 0, 0.4 and 0.8; the next update has 1.2 and lands here.
  // The clock keeps growing while the light is turned, so the view is set again on each of those
  // updates.
  if (mPanTime > mPanDuration) {
    mPanDone = true;
    // The view is reached whatever the frame time: the last step of the
    // flight in may have stopped short of it.
    if (cam && !mPanningBack) Place(*cam, mTargetCamPos, mTargetCamYaw, kViewPitch);
  }
  if (mPanningIn && !mPanDone) {
    if (cam) {
      Place(*cam, mStartCamPos + (mTargetCamPos - mStartCamPos) * s, mStartCamYaw + s * (mTargetCamYaw - mStartCamYaw),
            mStartCamPitch + s * (mTargetCamPitch - mStartCamPitch));
    }
  } else if (mPanDone && !mFinished) {
    // E counts only once the flight in is over, and mPanningBack keeps a second E from restarting
    // the way back.
    if (Triggered(kKeyE) && !mPanningBack) {
      mPanningBack = true;
      mPanTime = 0.0f;
      if (audio) audio->mVolume = kVolume;
      PlayOneShotWithVolume(kDownSound, 1.0f);
      // The release test below is not reached on the way back, so a loop still playing has to end
      // here.
      StopTurnLoop(audio);
    }
    c_UI* prompt = player_parts::Element(kState, mParent, kPrompt);
    if (mPanningBack) {
      // From this frame's time (E restarts it), and no farther than the
      // start view.
      const float back = std::min(mPanTime / mPanDuration, 1.0f);
      // The share is 1 by now, so the camera is placed on the start view in this same update;
      // afterwards mFinished shuts both branches.
      if (mPanTime > mPanDuration) {
        mFinished = true;
        if (mParent) mParent->mChangeState = true;
      }
      if (prompt) prompt->display = false;
      if (cam) {
        Place(*cam, mTargetCamPos - (mTargetCamPos - mStartCamPos) * back,
              mTargetCamYaw - back * (mTargetCamYaw - mStartCamYaw),
              mTargetCamPitch - back * (mTargetCamPitch - mStartCamPitch));
      }
    } else {
      if (Triggered(kKeyA) || Triggered(kKeyD)) {
        if (audio) {
          audio->mVolume = kVolume;
          PlayLoopAudio(kTurnLoop, audio, nullptr);
        }
      } else if (Released(kKeyA) || Released(kKeyD)) {
        StopTurnLoop(audio);
      }
      if (Held(kKeyA)) {
        // A prompt at frame 0 to 3 is left alone, while frame 9, say, calls ShowPrompt. D does the
        // same with frames 4 to 7. A wins when both keys are held.
        if (prompt && prompt->currIndex > 3) ShowPrompt(kPromptA);
        if (g_s_Graphics) g_s_Graphics->RotateLight(kTurnPerFrame);
      } else if (Held(kKeyD)) {
        if (prompt && (prompt->currIndex < 4 || prompt->currIndex > 7)) ShowPrompt(kPromptD);
        if (g_s_Graphics) g_s_Graphics->RotateLight(-kTurnPerFrame);
      } else {
        ShowPrompt(kPromptIdle);
      }
    }
  }
  // Added last, so that each flight begins with a step at time 0.
  mPanTime += dt;
}

// Runs after a visit without a switch too. The camera is not placed here; the flight back in
// Update does that.
void LightWorksState::OnExit() {
  Entity* e = OwnerEntity(*this);
  movement::SetClip(e ? e->GetComponent<c_Graphics>() : nullptr, kClipPressSwitch, true);
  if (g_s_Graphics) g_s_Graphics->lightEditMode = false;
}
