#include "Engine/BossActionNodes/BossStunNode.h"

#include "Engine/BossPhaseStates/BossPhase1State.h"
#include "Engine/BossPhaseStates/BossSupport.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/PlayerStates/PlayerStateParts.h"

namespace {
constexpr const char* kNode = "BossStunNode";
}  // namespace

void BossStunNode::OnEnter() {
  mPhase = boss::CurrentPhase(mOwner);
  boss::DropShield(mPhase);
  // A stun that cuts a charge-up short would otherwise leave the level
  // without shadows: only the shock's end brings them back.
  if (g_s_Graphics) g_s_Graphics->noShadows = false;
  Entity* self = enemy::OwnerOf(mOwner);
  if (c_Graphics* g = player_parts::Part<c_Graphics>(kNode, self, mOwner, "c_Graphics")) g->haveShadow = true;
  if (c_Rigidbody* body = player_parts::Part<c_Rigidbody>(kNode, self, mOwner, "c_Rigidbody")) {
    body->mUseGravity = true;
  }
}

void BossStunNode::Update(float dt) {
  (void)dt;
  boss::IdleClip(enemy::OwnerOf(mOwner));
}
