/*
 * Plays the strike clip once and waits for its end, then signals the state change, sets the
 * player's health to 0 and releases the UI's indicators; leaving lowers the signal.
 */
#include "Engine/EnemyStates/KillState.h"

#include "Engine/EnemyStates/EnemyClips.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/UI/s_UI.h"

void KillState::OnEnter() { enemy::PlayClip(enemy::OwnerOf(mParent), enemy::kClipStrike, true); }

void KillState::Update(float dt) {
  (void)dt;
  if (!enemy::ClipEnded(enemy::OwnerOf(mParent), enemy::kClipStrike)) return;
  mParent->mChangeState = true;
  // The change is already signalled here, so god mode spares the player but still ends the state.
  if (g_s_Logic && g_s_Logic->mGodMode) return;
  c_Logic* player = enemy::PlayerLogic();
  if (!player) return;
  player->mHealth = 0;
  if (g_s_UI) g_s_UI->fReleaseAllIndicators();
}

void KillState::OnExit() { mParent->mChangeState = false; }
