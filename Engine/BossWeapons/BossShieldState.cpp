/*
 * Makes the boss's shield deadly to touch while mActive is set. It registers as the phase's single
 * shield, so a later one replaces an earlier one, and DropShield switches it off.
 */
#include "Engine/BossWeapons/BossShieldState.h"

#include "Engine/BossPhaseStates/BossPhase1State.h"
#include "Engine/BossPhaseStates/BossSupport.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/c_SphereCollider.h"

void BossShieldState::OnEnter() {
  if (BossPhase1State* phase = boss::RegistrationPhase()) phase->mShield = LogicStateRef(this);
}

void BossShieldState::Update(float dt) {
  (void)dt;
  if (!mActive) return;
  if (c_SphereCollider* trigger = GetSphereCollider(boss::EntityOf(*this))) {
    // Kill accepts null, so a trigger without the player in it needs no check.
    boss::Kill(trigger->fGetTriggerCollisions("Player"));
  }
}
