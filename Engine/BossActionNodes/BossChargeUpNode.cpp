/*
 * Shows the charge-up field and turns shadows off on entry, counts five seconds in Update, then
 * raises mFToggle on the boss's phase; OnExit hides the field but leaves noShadows set.
 */
#include "Engine/BossActionNodes/BossChargeUpNode.h"

#include "Engine/BossPhaseStates/BossPhase1State.h"
#include "Engine/BossPhaseStates/BossSupport.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/c_Logic.h"

void BossChargeUpNode::OnEnter() {
  if (!mField.Get() && g_Engine) mField = g_Engine->factory.FindEntityByName("ElectricChargeUpField");
  if (g_s_Graphics) g_s_Graphics->noShadows = true;
  mTimer = 0.0f;
  mDuration = 5.0f;
  boss::Show(mField.Get(), true);
  mPhase = boss::CurrentPhase(mOwner);
}

void BossChargeUpNode::Update(float dt) {
  boss::IdleClip(enemy::OwnerOf(mOwner));
  // Tested before the timer grows, so the toggle comes one update after the five seconds are
  // reached.
  if (mDuration <= mTimer) {
    if (mPhase) mPhase->mFToggle = true;
  } else {
    mTimer += dt;
  }
}

void BossChargeUpNode::OnExit() { boss::Show(mField.Get(), false); }
