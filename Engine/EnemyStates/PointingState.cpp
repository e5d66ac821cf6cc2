/*
 * Turns the guard toward the player, plays the pointing clip slightly slowed with a random call,
 * and signals the change when the clip has ended. The body is stopped on entry, so the guard
 * stands while it points.
 */
#include "Engine/EnemyStates/PointingState.h"

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/EnemyStates/EnemyClips.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Logic/RandomInt.h"
#include "Engine/Logic/c_Logic.h"

namespace {
constexpr float kPointPlaySpeed = 0.8f;

void FacePlayer(Entity* self) {
  if (Entity* player = enemy::Player()) enemy::Face(self, enemy::PositionOf(player));
}
}  // namespace

void PointingState::OnEnter() {
  Entity* self = enemy::OwnerOf(mParent);
  FacePlayer(self);
  enemy::SetPlaySpeed(self, kPointPlaySpeed);
  enemy::PlayClip(self, enemy::kClipPoint, true);
  if (c_Audio* audio = GetAudio(self); audio && !mVoices.empty()) {
    const int index = RandomInt(0, static_cast<int>(mVoices.size()) - 1);
    PlayOneShotAudio(mVoices[static_cast<size_t>(index)], audio, nullptr);
    audio->PlayFootsteps(true);
  }
  enemy::ZeroBody(self);
}

void PointingState::Update(float dt) {
  (void)dt;
  Entity* self = enemy::OwnerOf(mParent);
  // The facing is refreshed on each update, so the guard keeps pointing at a player who moves
  // during the clip.
  FacePlayer(self);
  if (enemy::ClipEnded(self, enemy::kClipPoint)) mParent->mChangeState = true;
}

void PointingState::OnExit() {
  // The slowed speed from entry must not carry over into the clips of the next state.
  enemy::SetPlaySpeed(enemy::OwnerOf(mParent), 1.0f);
  mParent->mChangeState = false;
}
