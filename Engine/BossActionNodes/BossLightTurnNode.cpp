#include "Engine/BossActionNodes/BossLightTurnNode.h"

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/BossPhaseStates/BossPhase1State.h"
#include "Engine/BossPhaseStates/BossSupport.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/RandomInt.h"
#include "Engine/Logic/c_Logic.h"

namespace {
// The direction the light's turns are measured from.
constexpr Vector3f kReference{0.1f, -1.0f, 0.98f};
constexpr float kStepDegrees = 0.5f;
// No frame turns further than the longest turn would: a frame time of
// minutes (or one that is not a number) must not spin the step loop.
constexpr float kMostCarried = 3.1f;
const std::vector<std::string> kVoices = {"Boss_34.wav", "Boss_35.wav", "Boss_36.wav", "Boss_37.wav", "Boss_38.wav",
                                          "Boss_20.wav", "Boss_21.wav", "Boss_22.wav", "Boss_23.wav"};
}  // namespace

void BossLightTurnNode::OnEnter() {
  mElapsed = 0.0f;
  mTurnDuration = static_cast<float>(RandomInt(1, 3));
  mStepTime = 0.0166f;
  mTurnDirection = RandomInt(0, 1);
  mPhase = boss::CurrentPhase(mOwner);
  if (RandomInt(0, 2) != 1 || !boss::VoicesAllowed()) return;
  if (c_Audio* audio = GetAudio(enemy::OwnerOf(mOwner))) {
    audio->mVolume = 0.25f;
    boss::Voice(audio, kVoices, true);
  }
}

void BossLightTurnNode::Update(float dt) {
  if (mElapsed < mTurnDuration) {
    if (std::isnan(mStepAccumulator)) mStepAccumulator = 0.0f;
    if (mStepAccumulator > kMostCarried) mStepAccumulator = kMostCarried;
    const float degrees = mTurnDirection == 1 ? kStepDegrees : -kStepDegrees;
    while (mStepAccumulator > mStepTime) {
      if (g_s_Graphics) g_s_Graphics->RotateLightClamped(kReference, degrees);
      mStepAccumulator -= mStepTime;
    }
    mStepAccumulator += dt;
    mElapsed += dt;
  }
  if (mElapsed >= mTurnDuration && mPhase) mPhase->mFToggle = true;
}
