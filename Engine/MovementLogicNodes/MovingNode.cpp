/*
 * Drives the player on the ground: each Update turns it, pushes it, handles a jump and then sorts
 * the frame into grounded, airborne or in between. Shift is read anew every frame and picks the
 * force, speed cap, clip and footstep loop together. The jump comes before the ground test, so its
 * upward velocity already counts in the same frame. mLanded links a jump to its one landing sound,
 * and OnExit clears the motion and the running signs.
 */
#include "Engine/MovementLogicNodes/MovingNode.h"

#include "Engine/Audio/s_Audio.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/MovementLogicNodes/MovementSupport.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"

using namespace movement;

namespace {
constexpr float kRunSpeedCap = 6.0f;
constexpr float kSneakSpeedCap = 2.5f;
constexpr float kFriction = 100.0f;
constexpr float kFootstepVolume = 0.4f;
constexpr float kLandingVolume = 1.0f;
// The noise marker sits this far below the player's centre.
constexpr float kMarkerDrop = 0.9f;
}  // namespace

const property::table& MovingNode::StaticPropertyTable() { return LogicStateNode::StaticPropertyTable(); }

void MovingNode::OnEnter() {
  Entity* entity = EntityOf(mOwner);
  if (c_Rigidbody* body = Part<c_Rigidbody>(entity, mOwner, "c_Rigidbody")) {
    body->mSpeedLimit = kRunSpeedCap;
    body->mHasSpeedLimit = true;
    body->mFriction = kFriction;
  }
  SetClip(Part<c_Graphics>(entity, mOwner, "c_Graphics"), Held(kShift) ? kClipRunning : kClipSneaking, false);
}

void MovingNode::Update(float dt) {
  (void)dt;
  Entity* entity = EntityOf(mOwner);
  if (!entity) return;
  if (c_ShadowStretching* stretching = entity->GetComponent<c_ShadowStretching>()) stretching->ReturnShadow();
  c_Graphics* graphics = Part<c_Graphics>(entity, mOwner, "c_Graphics");
  if (mOwner->mLockPlayerMovement) {
    // Every frame while the lock holds, which restarts the clip each time.
    SetClip(graphics, kClipIdle, false);
    // Leaves before any turn, push or jump, so the keys do nothing while locked.
    return;
  }
  c_Transform* transform = Part<c_Transform>(entity, mOwner, "c_Transform");
  c_Rigidbody* body = Part<c_Rigidbody>(entity, mOwner, "c_Rigidbody");

  const Heading heading = CameraHeading();
  if (transform && heading.turns) {
    transform->mRotation = Vector3f{0.0f, BlendedYaw(transform->mRotation.y, heading.theta), 0.0f};
  }

  c_UI* marker = InGameElement(kNoiseMarker);
  if (!marker) ReportMissing(entity, mOwner, "noise marker \"UIMakeNoise\" in the level");
  const bool running = Held(kShift);
  const float force = running ? mRunForce : mSneakForce;
  const uint32_t clip = running ? kClipRunning : kClipSneaking;
  if (body) {
    // Set each frame because Shift can change without the node being entered again.
    body->mSpeedLimit = running ? kRunSpeedCap : kSneakSpeedCap;
    body->mHasSpeedLimit = true;
  }
  mOwner->mRunning = running;
  if (marker) {
    const c_Logic* logic = entity->GetComponent<c_Logic>();
    // The transform is part of the test because the marker is placed from the player's position
    // below.
    const bool show = running && logic && !logic->mStretchInput && !mOwner->mSwimming && transform;
    marker->display = show;
    Entity* markerEntity = show ? EntityOf(marker) : nullptr;
    if (c_Transform* at = markerEntity ? markerEntity->GetComponent<c_Transform>() : nullptr) {
      at->mTrans = transform->mTrans - Vector3f{0.0f, kMarkerDrop, 0.0f};
    }
  }
  // Added, not assigned, so forces from elsewhere in the frame stay. The heading has unit length,
  // so a run pushes by 200 and a sneak by 100 by default.
  if (body) body->mTotalForce += heading.force * force;

  const bool isShadow = entity->mTag == "ActualShadow";
  if (SpacePressed() && !isShadow) {
    // Air jumps too: the ground is not asked.
    if (body) body->mVelocity = Vector3f{0.0f, mJumpSpeed, 0.0f};
    SetClip(graphics, kClipJump, true);
    // Arms the landing step below, which waits for a frame with zero vertical velocity.
    mLanded = false;
    PlayJumpSound(entity, mOwner);
    StopLoop(kSneakLoop);
  }
  // The "ActualShadow" entity is turned and pushed like the player but takes no part in landing,
  // footsteps or the ground flag.
  if (isShadow || !transform || !body) return;

  Entity* ground = ProbeGround(transform->mTrans);
  if (body->mVelocity.y == 0.0f) {
    if (!mLanded) {
      SetClip(graphics, clip, false);
      // Set at once so that the clip and sound run once per jump, not on every grounded frame.
      mLanded = true;
      if (c_Audio* audio = AudioPart(entity, mOwner)) {
        audio->mVolume = kLandingVolume;
        PlayOneShotAudio(kLandingSound, audio, nullptr);
      }
    }
    // At rest vertically but with nothing below, the ground flag and the loops stay as they were.
    if (!ground) return;
    const char* wanted = running ? kWalkLoop : kSneakLoop;
    const char* other = running ? kSneakLoop : kWalkLoop;
    // Acts only on a change of gait or a silent start; otherwise the loop would start again every
    // frame.
    if (!LoopPlaying(wanted)) {
      StopLoop(other);
      if (g_s_Audio) g_s_Audio->fActivateLoopAudioWithVolume(wanted, kFootstepVolume);
    }
    mOwner->mOnGround = true;
    // Compared first because setting a clip restarts it. This also brings the walking clip back
    // after a fall without a jump.
    if (graphics && graphics->currentAnim != clip) SetClip(graphics, clip, false);
    SilenceSwitchPrompt();
  } else if (!ground) {
    // Moving vertically with ground still in probe range reaches neither branch, so a small drop
    // does not stop the footsteps or change the clip.
    mOwner->mOnGround = false;
    StopLoopIfPlaying(kSneakLoop);
    StopLoopIfPlaying(kWalkLoop);
    if (graphics && graphics->currentAnim != kClipJump) SetClip(graphics, kClipJump, true);
  }
}

void MovingNode::OnExit() {
  Entity* entity = EntityOf(mOwner);
  if (c_Rigidbody* body = Part<c_Rigidbody>(entity, mOwner, "c_Rigidbody")) {
    body->mVelocity = Vector3f{};
    // Update adds to this sum, so a push left over would otherwise outlast the node.
    body->mTotalForce = Vector3f{};
    body->mAcceleration = Vector3f{};
  }
  mOwner->mRunning = false;
  ShowNoiseMarker(false);
}
