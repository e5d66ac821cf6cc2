/*
 * Holds an electric field up for a random two or three seconds and kills the player when their
 * height spans meet. OnEnter reads the field's y once, and Update compares it with the player's
 * present y until the timer runs out, then raises mFToggle on the phase. OnExit hides the field
 * and allows shadows again.
 */
#include "Engine/BossActionNodes/BossElectricShockNode.h"

#include "Engine/BossPhaseStates/BossPhase1State.h"
#include "Engine/BossPhaseStates/BossSupport.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/RandomInt.h"
#include "Engine/Logic/c_Logic.h"

void BossElectricShockNode::OnEnter() {
  if (!mField.Get() && g_Engine) mField = g_Engine->factory.FindEntityByName("ElectricField");
  mFieldY = enemy::PositionOf(mField.Get()).y;
  mFieldHeight = 2.727f;
  mTimer = 0.0f;
  mDuration = static_cast<float>(RandomInt(2, 3));
  boss::Show(mField.Get(), true);
  mPhase = boss::CurrentPhase(mOwner);
}

void BossElectricShockNode::Update(float dt) {
  boss::IdleClip(enemy::OwnerOf(mOwner));
  if (mDuration <= mTimer) {
    if (mPhase) mPhase->mFToggle = true;
    return;
  }
  // Without its field the shock times out and kills no one.
  Entity* player = enemy::Player();
  if (mField.Get() && player &&
      enemy::CurrentStateType(enemy::PlayerLogic()) != static_cast<int32_t>(STATE_TYPE::SWIMMING)) {
    const float p = enemy::PositionOf(player).y;
    const float playerBottom = p - 0.5f * mPlayerHeight;
    const float playerTop = p + 0.5f * mPlayerHeight;
    const float fieldBottom = mFieldY - 0.5f * mFieldHeight;
    const float fieldTop = mFieldY + 0.5f * mFieldHeight;
    // Two spans meet when each starts no higher than the other ends. With mFieldY 0 the field
    // covers -1.3635 to 1.3635: a player at y = 3 (1.1 to 4.9) is hit, one at 3.5 (from 1.6) is
    // not.
    if (playerBottom <= fieldTop && fieldBottom <= playerTop) boss::Kill(player);
  }
  mTimer += dt;
}

void BossElectricShockNode::OnExit() {
  boss::Show(mField.Get(), false);
  if (g_s_Graphics) g_s_Graphics->noShadows = false;
}
