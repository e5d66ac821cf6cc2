/*
 * Halts the entity's footsteps and body on entry and picks the clip by whether the entity is the
 * player. On exit it reaches into the enemy's own state list to clear a flag there.
 */
#include "Engine/EnemyStates/EnemyStunState.h"

#include "Engine/Audio/s_Audio.h"
#include "Engine/EnemyStates/EnemyClips.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/EnemyStates/UnalertedState.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_Logic.h"

void EnemyStunState::OnEnter() {
  Entity* self = enemy::OwnerOf(mParent);
  enemy::StopFootsteps(GetAudio(self));
  if (const c_Graphics* graphics = enemy::GraphicsOf(self)) {
    if (self == enemy::Player()) {
      // Startle is not started again when it is already the current clip.
      if (graphics->currentAnim != enemy::kClipStartle) enemy::PlayClip(self, enemy::kClipStartle, true);
    } else {
      enemy::PlayClip(self, enemy::kClipDrained, false);
    }
  }
  enemy::ZeroBody(self);
}

void EnemyStunState::OnExit() {
  if (mParent->type != static_cast<int32_t>(LOGIC_TYPES::ENEMY) || !mParent->mStateMachine) return;
  // UnalertedState::OnExit sets mReturning; with it cleared, the next entry there plays the idle
  // clip instead of the run, unless the last path request ended off the mesh.
  for (LogicState* s : mParent->mStateMachine->mStateList) {
    if (auto* post = dynamic_cast<UnalertedState*>(s)) post->mReturning = false;
  }
}
