/*
 * Registers the bomb with the phase on entering, then waits until BossRollBombNode sets mActive.
 * An armed bomb checks its trigger each frame, and a hit hides and disarms it but leaves it
 * registered, so it can be rolled again.
 */
#include "Engine/BossWeapons/BossBombState.h"

#include "Engine/BossPhaseStates/BossPhase1State.h"
#include "Engine/BossPhaseStates/BossSupport.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/c_SphereCollider.h"

void BossBombState::OnEnter() {
  if (BossPhase1State* phase = boss::RegistrationPhase()) phase->mBombs.push_back(LogicStateRef(this));
}

void BossBombState::Update(float dt) {
  (void)dt;
  if (!mActive) return;
  Entity* self = boss::EntityOf(*this);
  c_SphereCollider* trigger = GetSphereCollider(self);
  if (!trigger) return;
  // The two checks are independent: a pillar and a player in the trigger in the same frame both
  // lose their health.
  if (Entity* pillar = trigger->fGetTriggerCollisions("BossPillar")) {
    boss::Show(self, false);
    boss::Kill(pillar);
    mActive = false;
  }
  if (Entity* player = trigger->fGetTriggerCollisions("Player")) {
    boss::Show(self, false);
    boss::Kill(player);
    mActive = false;
  }
}
