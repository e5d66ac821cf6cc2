/*
 * Places the phase's first missile above the boss and plays the charge-up sounds on entry, then
 * waits three seconds and writes an aim into the phase. The aim is taken when the wait ends, not
 * on entry, so it accounts for a player who moved meanwhile. mTimer goes back to zero only when an
 * aim is delivered; OnEnter leaves it as it is.
 */
#include "Engine/BossActionNodes/BossLockOnNode.h"

#include <string>
#include <vector>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/BossPhaseStates/BossPhase1State.h"
#include "Engine/BossPhaseStates/BossSupport.h"
#include "Engine/BossWeapons/BossMissileState.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/PlayerStates/PlayerStateParts.h"
#include "Engine/Transform/c_Transform.h"

namespace {
constexpr const char* kNode = "BossLockOnNode";
constexpr float kDuration = 3.0f;
constexpr Vector3f kMissileAbove{3.0f, 6.5f, 0.0f};
const std::vector<std::string> kVoices = {"Boss_24.wav", "Boss_25.wav", "Boss_26.wav", "Boss_27.wav", "Boss_28.wav"};
}  // namespace

void BossLockOnNode::OnEnter() {
  mPhase = boss::CurrentPhase(mOwner);
  Entity* self = enemy::OwnerOf(mOwner);
  c_Transform* at = player_parts::Part<c_Transform>(kNode, self, mOwner, "c_Transform");
  BossMissileState* missile = mPhase ? mPhase->FirstMissile() : nullptr;
  if (at && missile) {
    Entity* e = boss::EntityOf(*missile);
    boss::MoveTo(e, at->mTrans + kMissileAbove);
    // Clears velocity the missile still carries, which would otherwise move it away from its new
    // place.
    if (c_Rigidbody* body = enemy::BodyOf(e)) body->mVelocity = Vector3f{};
  }
  c_Audio* audio = player_parts::Part<c_Audio>(kNode, self, mOwner, "c_Audio");
  if (!audio) return;
  snd::Stop(audio->mChannel);
  audio->mIs3D = true;
  audio->mVolume = 0.2f;
  PlayOneShotAudio("LazerChargeUp.wav", audio, nullptr);
  if (!boss::VoicesAllowed()) return;
  audio->mVolume = 0.4f;
  boss::Voice(audio, kVoices, false);
}

void BossLockOnNode::Update(float dt) {
  if (mTimer <= kDuration) {
    mTimer += dt;
    return;
  }
  // Without a player (or the boss's place) there is nothing to aim at: the
  // lock-on holds.
  Entity* player = enemy::Player();
  const c_Transform* at = enemy::TransformOf(enemy::OwnerOf(mOwner));
  if (!player || !at || !mPhase) return;
  // Points from the boss to the player and is not normalised: a boss at (0, 0, 0) and a player at
  // (3, 0, 4) give an aim of length 5.
  mPhase->mAim = enemy::PositionOf(player) - at->mTrans;
  mTimer = 0.0f;
  mPhase->mFToggle = true;
}
