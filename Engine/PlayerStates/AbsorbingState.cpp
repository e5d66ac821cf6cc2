/*
 * Drains the guard in the owner's mAbsorbTarget. OnEnter starts the effects and resets the clock;
 * Update runs the clock and, once it is full, kills the victim and asks for the state change
 * through mChangeState; OnExit undoes the effects for a finished and a broken-off drain alike. How
 * the drain ended reaches OnExit through the player's current clip and the victim's health, not
 * through a flag. Each method looks the victim up again, so the target has to stay the same from
 * enter to exit.
 */
#include "Engine/PlayerStates/AbsorbingState.h"

#include <algorithm>
#include <string>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/BasicStates/StateOwner.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/MovementLogicNodes/MovementSupport.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_OOBBCollider.h"
#include "Engine/Physics/c_PlaneCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/PlayerStates/PlayerStateParts.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"

namespace {
constexpr const char* kState = "Absorbing";
constexpr const char* kPrompt = "AbsorbtionPrompt";
constexpr const char* kBar = "AbsorbtionBar";
constexpr const char* kDeathMark = "AbsorbtionDeath";
constexpr const char* kStartSound = "PlayerAbsorptionStart.wav";
constexpr const char* kDuringSound = "PlayerAbsorptionDuring.wav";
constexpr const char* kEndSound = "PlayerAbsorptionEnd.wav";

// The player's clips.
constexpr uint32_t kClipIdle = 2;
constexpr uint32_t kClipStartDrain = 5;
constexpr uint32_t kClipDrainFinish = 6;
// The victim's clips.
constexpr uint32_t kVictimIdle = 2;
constexpr uint32_t kVictimDeath = 9;

// Prompt clips.
constexpr int kPromptDrain = 2;
constexpr int kPromptDied = 4;
constexpr int kPromptBrokenOff = 5;

// The x scale of a full bar; with half the time left Update sets 0.195 * 0.5 = 0.0975.
constexpr float kBarWidth = 0.195f;
constexpr float kQuietVolume = 0.1f;
constexpr float kEndVolume = 0.25f;

void SetZoom(float zoom) {
  if (g_s_Graphics) g_s_Graphics->ActiveCamera().Zoom = zoom;
}

void Vibrate(float strength) {
  if (g_s_Input) g_s_Input->VibrateControllers(strength, strength);
}

void ShowBar(bool show) {
  if (g_s_UI) g_s_UI->ShowAbsorbtionBar(show);
}

void ShowPrompt(int clip) {
  if (g_s_UI) g_s_UI->ShowInGameUI(kPrompt, true, clip);
}

// Shows the sprite and steps it by hand: the next frame once its timer has
// passed the frame time, else the timer advances. True when it stepped.
bool StepSprite(c_UI& sprite, float dt) {
  sprite.display = true;
  // The stepping call adds no time. With a frame time of 0.1 and dt 0.04 the timer goes 0.04,
  // 0.08, 0.12, and the fourth call resets it and steps.
  if (sprite.timer > sprite.changeAnimationTimer) {
    sprite.timer = 0.0f;
    return true;
  }
  sprite.timer += dt;
  return false;
}

void HideSprite(c_UI& sprite) {
  sprite.display = false;
  sprite.currIndex = 0;
  sprite.timer = 0.0f;
}

// The victim's first collider: capsule, else box, oriented box, sphere,
// plane.
c_Collider* FirstCollider(Entity& victim) {
  // Same order as s_Physics::GetEntityCollider. A victim with both a capsule and a box gives its
  // capsule, and Update switches off that one alone.
  if (auto* c = victim.GetComponent<c_CapsuleCollider>()) return c;
  if (auto* c = victim.GetComponent<c_AABBCollider>()) return c;
  if (auto* c = victim.GetComponent<c_OOBBCollider>()) return c;
  if (auto* c = victim.GetComponent<c_SphereCollider>()) return c;
  return victim.GetComponent<c_PlaneCollider>();
}
}  // namespace

const property::table& AbsorbingState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<AbsorbingState>("AbsorbingState",
      property::Member<&AbsorbingState::mAbsorbing>("mAbsorbing").Help("AbsorbingState"));
  return table;
}

void AbsorbingState::OnEnter() {
  Entity* e = OwnerEntity(*this);
  mDrainTime = 0.0f;
  ShowBar(true);
  ShowPrompt(kPromptDrain);
  movement::SetClip(player_parts::Part<c_Graphics>(kState, e, mParent, "c_Graphics"), kClipStartDrain, true);
  c_Audio* audio = e ? GetAudio(e) : nullptr;
  if (!audio && e) player_parts::ReportMissing(kState, e, mParent, "c_Audio");
  if (audio) {
    audio->mVolume = kQuietVolume;
    PlayOneShotAudio(kStartSound, audio, nullptr);
  }
  Entity* victim = mParent ? mParent->mAbsorbTarget.Get() : nullptr;
  if (c_Logic* q = victim ? victim->GetComponent<c_Logic>() : nullptr) q->mStunned = true;
  mAbsorbing = true;
  movement::StopLoop(movement::kWalkLoop);
  movement::StopLoop(movement::kSneakLoop);
  if (c_UI* sprite = player_parts::Part<c_UI>(kState, e, mParent, "c_UI")) {
    sprite->display = true;
    sprite->timer = 0.0f;
    sprite->currIndex = 0;
    sprite->spriteSheetTextureName = "Assets/Textures/CircularEffect.dds";
    sprite->mStartFrame = 0;
    sprite->mEndFrame = 0;
  }
  Vibrate(1.0f);
}

void AbsorbingState::Update(float dt) {
  Entity* e = OwnerEntity(*this);
  if (c_Rigidbody* body = player_parts::Part<c_Rigidbody>(kState, e, mParent, "c_Rigidbody")) {
    // Cleared on every update, also after the drain has run, so that speed or force gained since
    // the last one does not carry the player off.
    body->mVelocity = Vector3f{};
    body->mTotalForce = Vector3f{};
    body->mAcceleration = Vector3f{};
  }
  c_Audio* audio = e ? GetAudio(e) : nullptr;
  Entity* victim = mParent ? mParent->mAbsorbTarget.Get() : nullptr;

  if (mDrainTime < kDrainDuration) {
    mDrainTime += dt;
    const float remaining = (kDrainDuration - mDrainTime) / kDrainDuration;
    if (player_parts::Element(kState, mParent, kBar)) {
      if (c_Transform* bar = player_parts::ElementTransform(kBar)) bar->mScale.x = kBarWidth * remaining;
    }
    // From 45 degrees at the start down to 31.5: with half the time left, (0.15 + 0.7) * 45 =
    // 38.25.
    SetZoom((0.3f * remaining + 0.7f) * kNormalZoom);
    // Only the first update after OnEnter finds the flag up. It goes down even when the player has
    // no audio.
    if (mAbsorbing) {
      if (audio) {
        audio->mVolume = kQuietVolume;
        PlayOneShotAudio(kDuringSound, audio, nullptr);
      }
      mAbsorbing = false;
    }
    if (c_UI* sprite = victim ? player_parts::Part<c_UI>(kState, victim, mParent, "c_UI") : nullptr) {
      if (StepSprite(*sprite, dt)) sprite->currIndex += 1;
    }
    if (c_UI* sprite = player_parts::Part<c_UI>(kState, e, mParent, "c_UI")) {
      if (StepSprite(*sprite, dt)) {
        // The circular effect shows frames 0 to 3 once; the step after frame 3 changes the sheet
        // and starts it at 0. From then on the name no longer matches, so the index just counts
        // up.
        if (sprite->spriteSheetTextureName.find("CircularEffect") != std::string::npos && sprite->currIndex == 3) {
          sprite->currIndex = 0;
          sprite->spriteSheetTextureName = "Assets/Textures/shadowPlayer.dds";
        } else {
          sprite->currIndex += 1;
        }
      }
    }
    return;
  }

  // The drain has run: this repeats on every update until the state is
  // left.
  if (c_Logic* q = victim ? victim->GetComponent<c_Logic>() : nullptr) {
    // mParent needs no test in this block, as a victim is found only through it. The zero health
    // is what sends OnExit to the died prompt.
    q->mHealth = 0;
    mParent->killedEnemies.push_back(q);
    mParent->mShadowEnergy = std::min(mParent->mShadowEnergy + q->mShadowEnergy, mParent->mMaxShadowEnergy);
    LogToEngine("Energy Level : %f", static_cast<double>(mParent->mShadowEnergy));
    if (c_Collider* collider = FirstCollider(*victim)) {
      collider->isEnable = false;
      // The body is reached through the collider's cached link, so a victim without a collider
      // keeps its gravity as well.
      if (c_Rigidbody* body = collider->mRigidbody.get()) body->mGravity = 0.5f;
    }
  }
  // OnExit takes this clip as the sign of a finished drain; without it the repel effect plays and
  // no death mark is placed.
  if (e) movement::SetClip(e->GetComponent<c_Graphics>(), kClipDrainFinish, true);
  if (mParent) mParent->mChangeState = true;
  if (audio) audio->mPlaySound = false;
}

void AbsorbingState::OnExit() {
  Entity* e = OwnerEntity(*this);
  Entity* victim = mParent ? mParent->mAbsorbTarget.Get() : nullptr;
  c_Audio* audio = e ? GetAudio(e) : nullptr;
  c_Graphics* graphics = e ? e->GetComponent<c_Graphics>() : nullptr;
  // Read before anything below changes the clip: a drain broken off ends with the idle clip.
  const bool finished = graphics && graphics->currentAnim == kClipDrainFinish;

  // Whatever became of the victim, the bar, the zoom and the pads are given
  // back.
  PauseOneShotAudio(kStartSound);
  PauseOneShotAudio(kDuringSound);
  LogToEngine("Absorbing Done\n");
  ShowBar(false);
  if (audio) {
    audio->mVolume = kEndVolume;
    PlayOneShotAudio(kEndSound, audio, nullptr);
  }
  SetZoom(kNormalZoom);

  if (victim) {
    if (c_Logic* q = victim->GetComponent<c_Logic>()) {
      c_Graphics* victimModel = victim->GetComponent<c_Graphics>();
      // A living victim with a model goes back to idle unless it is in its death clip. One without
      // a model falls through to the second test and, while its health is above zero, gets no
      // prompt.
      if (q->mHealth != 0 && victimModel) {
        if (victimModel->currentAnim != kVictimDeath) victimModel->ChangeAnimations(kVictimIdle, false);
        ShowPrompt(kPromptBrokenOff);
      } else if (q->mHealth <= 0) {
        ShowPrompt(kPromptDied);
        if (g_s_UI) g_s_UI->ReleaseIndicators(victim);
      }
      q->mStunned = false;
    }
    c_UI* victimSprite = victim->GetComponent<c_UI>();
    // OnEnter resets only the player's sprite, so the victim's frame and timer go back to zero
    // here for the next drain.
    if (victimSprite) HideSprite(*victimSprite);
    if (finished) {
      if (c_UI* mark = player_parts::Element(kState, mParent, kDeathMark)) {
        c_Transform* at = player_parts::ElementTransform(kDeathMark);
        c_Transform* victimAt = victim->GetComponent<c_Transform>();
        // The mark goes 0.6 below the victim's position: y 1.0 gives 0.4. If either transform is
        // missing, the mark keeps its place and is still shown.
        if (at && victimAt) at->mTrans = victimAt->mTrans - Vector3f{0.0f, 0.6f, 0.0f};
        mark->currIndex = 0;
        mark->drawScale = Vector3f{1.5f, 1.5f, 1.0f};
        mark->display = true;
      }
    }
  }

  if (c_UI* sprite = e ? e->GetComponent<c_UI>() : nullptr) {
    sprite->display = true;
    sprite->currIndex = 0;
    sprite->mStartFrame = 0;
    sprite->mDisplayAfter = false;
    sprite->spriteSheetTextureName = finished ? "Assets/Textures/DoneEffect.dds" : "Assets/Textures/RepelEffect.dds";
    sprite->mEndFrame = finished ? 9 : 2;
  }
  if (!finished && graphics) graphics->ChangeAnimations(kClipIdle, false);
  // Ends the vibration OnEnter started; Update does not touch it.
  Vibrate(0.0f);
}
