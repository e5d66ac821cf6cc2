/*
 * Sends one bomb from the boss's position toward the player and then asks to return to idle. The
 * work sits in Update, so a frame without a player, a transform or a phase is simply tried again
 * on the next one. The direction is taken once; the bomb's own state checks for hits but does not
 * steer.
 */
#include "Engine/BossActionNodes/BossRollBombNode.h"

#include "Engine/BossPhaseStates/BossPhase1State.h"
#include "Engine/BossPhaseStates/BossSupport.h"
#include "Engine/BossWeapons/BossBombState.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/PlayerStates/PlayerStateParts.h"
#include "Engine/Transform/c_Transform.h"

namespace {
constexpr float kRollSpeed = 4.0f;
}  // namespace

void BossRollBombNode::OnEnter() { mPhase = boss::CurrentPhase(mOwner); }

void BossRollBombNode::Update(float dt) {
  (void)dt;
  // Without a player (or the boss's place) there is no way to roll: the
  // node holds.
  Entity* player = enemy::Player();
  Entity* self = enemy::OwnerOf(mOwner);
  const c_Transform* at = player_parts::Part<c_Transform>("BossRollBombNode", self, mOwner, "c_Transform");
  if (!player || !at || !mPhase) return;
  // The same bomb is picked on each visit while it exists, so one still rolling is brought back
  // and sent again. Without a bomb the node still finishes.
  if (BossBombState* bomb = mPhase->FirstBomb()) {
    Entity* e = boss::EntityOf(*bomb);
    const Vector3f toward = enemy::PositionOf(player) - at->mTrans;
    const float length = toward.Length();
    if (c_Rigidbody* body = enemy::BodyOf(e)) {
      // A player 8 units away along z gives the factor 0.5 and the velocity (0, 0, 4); a player
      // exactly at the boss's position gives zero velocity.
      body->mVelocity = length > 0.0f ? toward * (kRollSpeed / length) : Vector3f{};
    }
    boss::MoveTo(e, at->mTrans);
    boss::Show(e, true);
    bomb->mActive = true;
  }
  mPhase->mFToggle = true;
}
