/*
 * Launches the whole volley in OnEnter, so it happens once per visit, and spends Update only on
 * the idle clip and on asking to leave. The aim comes from the phase's mAim, and the missiles from
 * the phase's registered list. Setting mActive hands each missile over to its own Update, which
 * steers it from then on.
 */
#include "Engine/BossActionNodes/BossMissileShootNode.h"

#include <string>
#include <vector>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/BossPhaseStates/BossPhase1State.h"
#include "Engine/BossPhaseStates/BossSupport.h"
#include "Engine/BossWeapons/BossMissileState.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Physics/c_Rigidbody.h"

namespace {
constexpr float kLaunchSpeed = 20.0f;
constexpr float kSpeedCap = 15.0f;
const std::vector<std::string> kVoices = {"Boss_15.wav", "Boss_16.wav", "Boss_17.wav", "Boss_18.wav", "Boss_19.wav"};
}  // namespace

void BossMissileShootNode::OnEnter() {
  mPhase = boss::CurrentPhase(mOwner);
  if (mPhase) {
    const float length = mPhase->mAim.Length();
    // Scales the aim to launch speed: an aim of (3, 0, 4) has length 5, so the factor is 4 and the
    // velocity (12, 0, 16). A zero aim gives a zero velocity instead of a division by zero.
    const Vector3f velocity = length > 0.0f ? mPhase->mAim * (kLaunchSpeed / length) : Vector3f{};
    for (BossMissileState* missile : mPhase->Missiles()) {
      Entity* e = boss::EntityOf(*missile);
      if (c_Rigidbody* body = enemy::BodyOf(e)) {
        body->mVelocity = velocity;
        body->mSpeedLimit = kSpeedCap;
        body->mHasSpeedLimit = true;
      }
      // A missile that hit the player hid its model, so every launch has to show it again.
      boss::Show(e, true);
      missile->mActive = true;
    }
  }
  c_Audio* audio = GetAudio(enemy::OwnerOf(mOwner));
  // The missiles are already away here, so a dialogue being written silences the boss without
  // holding back the volley.
  if (!audio || !boss::VoicesAllowed()) return;
  audio->mVolume = 0.3f;
  boss::Voice(audio, kVoices, false);
}

void BossMissileShootNode::Update(float dt) {
  (void)dt;
  boss::IdleClip(enemy::OwnerOf(mOwner));
  // Raised here and not in OnEnter because the phase clears its events just before it calls
  // Update; the flag then lasts until the next frame's transitions, which lead back to idle.
  if (mPhase) mPhase->mFToggle = true;
}
