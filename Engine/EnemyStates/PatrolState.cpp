/*
 * Moves a guard or worker along a timed route that two interruptions can override. Update tests
 * them in order: mReturning walks back to mReturnPoint, then mCalledByWorker heads for the caller,
 * and only with both clear do the legs run. A finished or lapsed call drops the caller and sets
 * mReturning, so the following updates bring the walker back and restore its leg's facing. The leg
 * timers stand still meanwhile, and the route resumes with the time it had left.
 */
#include "Engine/EnemyStates/PatrolState.h"

#include <cmath>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Entity.h"
#include "Engine/EnemyStates/EnemyClips.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/s_UI.h"

namespace {

constexpr float kArrived2 = 0.010000001f;
constexpr float kReach2 = 4.4099994f;
constexpr float kWalkPlaySpeed = 2.0f;

float Wrapped(float yaw) {
  while (yaw < 0.0f) yaw += 360.0f;
  while (yaw > 359.0f) yaw -= 360.0f;
  return yaw;
}

void SetYaw(Entity* e, float yaw) {
  if (c_Transform* t = enemy::TransformOf(e)) t->mRotation.y = yaw;
}

void Walk(Entity* e) {
  enemy::PlayClip(e, enemy::kClipWalk, false);
  enemy::SetPlaySpeed(e, kWalkPlaySpeed);
}

}  // namespace

PatrolState::PatrolState(c_Logic* owner) : StateOf(owner) {
  if (!owner) return;
  patrolTimer = owner->patrolTime;
  mIdleTimer = owner->idleTime;
  if (const c_Transform* t = enemy::TransformOf(enemy::OwnerOf(owner))) mStartYaw = t->mRotation.y;
}

const property::table& PatrolState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<PatrolState>("PatrolState",
      property::Member<&PatrolState::patrolTimer>("patrolTimer").Help("PatrolState"));
  return table;
}

void PatrolState::OnEnter() {
  Entity* self = enemy::OwnerOf(mParent);
  Walk(self);
  if (c_Rigidbody* body = enemy::BodyOf(self)) {
    body->mSpeedLimit = mParent->moveSpeed;
    body->mHasSpeedLimit = true;
  }
  if (c_Audio* audio = GetAudio(self)) audio->PlayFootsteps(false);
  if (mParent) mParent->mChangeState = false;
}

void PatrolState::Update(float dt) {
  Entity* self = enemy::OwnerOf(mParent);
  if (!enemy::TransformOf(self)) return;
  if (mReturning) {
    Return(self);
    return;
  }
  // A worker that called and is gone ends the call as a lapsed one.
  if (mCalledByWorker) {
    AnswerWorker(self);
    return;
  }
  UpdateForwardLeg(dt);
  UpdateBackLeg(dt);
  // A guard's update ends here; for a worker, touching the player ends the patrol.
  if (mParent->type != static_cast<int32_t>(LOGIC_TYPES::WORKER)) return;
  Entity* player = enemy::Player();
  if (!player || !g_s_Physics) return;
  if (!g_s_Physics->CapsulesOverlap(GetCapsuleCollider(self), GetCapsuleCollider(player))) return;
  const int32_t playerState = enemy::CurrentStateType(enemy::PlayerLogic());
  // Contact with a player in either of these states does not disturb the worker.
  if (playerState == static_cast<int32_t>(STATE_TYPE::STRETCHING) ||
      playerState == static_cast<int32_t>(STATE_TYPE::SWIMMING)) {
    return;
  }
  mParent->mChangeState = true;
}

void PatrolState::Return(Entity* self) {
  const Vector3f at = enemy::PositionOf(self);
  const float dx = mReturnPoint.x - at.x;
  const float dz = mReturnPoint.z - at.z;
  SetYaw(self, Wrapped(std::atan2(dx, dz) * 180.0f / 3.1415927f));
  if (c_Rigidbody* body = enemy::BodyOf(self)) body->AddForce(mReturnPoint - at, mParent->moveSpeed);
  if ((mReturnPoint - at).SquaredLength() > kArrived2) return;
  // Walking back has turned the entity, and a leg pushes it along its facing, so the yaw of the
  // interrupted leg must be restored before the route goes on.
  if (mForwardLeg) {
    SetYaw(self, mStartYaw);
  } else if (mBackLeg) {
    SetYaw(self, Wrapped(mStartYaw - 180.0f));
  }
  mReturning = false;
}

void PatrolState::AnswerWorker(Entity* self) {
  // Runs once per call. Saving the position on later updates would drag the return point along
  // with the walker; mApproachStarted is lowered at both ends of a call so the next one saves
  // afresh.
  if (!mApproachStarted) {
    mReturnPoint = enemy::PositionOf(self);
    enemy::ZeroBody(self);
    enemy::PlayClip(self, enemy::kClipRun, false);
    enemy::SetPlaySpeed(self, 1.0f);
    mApproachStarted = true;
  }
  c_Logic* workerLogic = mCaller.Get();
  Entity* worker = enemy::OwnerOf(workerLogic);
  const int32_t workerState = enemy::CurrentStateType(workerLogic);
  // A lapsed call skips the strike and the worker's relieved clip, but the walker still has to go
  // back to the saved point.
  if (!worker || workerState == static_cast<int32_t>(STATE_TYPE::END) ||
      workerState == static_cast<int32_t>(STATE_TYPE::PATROL)) {
    mCalledByWorker = false;
    mCaller.Reset();
    mApproachStarted = false;
    mReturning = true;
    return;
  }
  const Vector3f at = enemy::PositionOf(worker);
  enemy::Face(self, at);
  if (c_Rigidbody* body = enemy::BodyOf(self)) body->AddForce(at - enemy::PositionOf(self), mParent->moveSpeed);
  const c_Graphics* graphics = enemy::GraphicsOf(self);
  // The clip test keeps the strike from restarting on each update within reach. Without a model no
  // strike begins, so such a call ends only by lapsing.
  if ((at - enemy::PositionOf(self)).SquaredLength() <= kReach2 && graphics &&
      graphics->currentAnim != enemy::kClipStrike) {
    enemy::PlayClip(self, enemy::kClipStrike, true);
  }
  if (!enemy::ClipEnded(self, enemy::kClipStrike)) return;
  enemy::PlayClip(worker, enemy::kClipRelieved, true);
  mCalledByWorker = false;
  if (g_s_UI) g_s_UI->ReleaseAlertIndicator(worker);
  mCaller.Reset();
  mReturning = true;
  mApproachStarted = false;
  enemy::PlayClip(self, enemy::kClipRun, false);
  enemy::SetPlaySpeed(self, kWalkPlaySpeed);
}

void PatrolState::UpdateForwardLeg(float dt) {
  if (mForwardLeg) UpdateLeg(dt, true);
}

void PatrolState::UpdateBackLeg(float dt) {
  if (mBackLeg) UpdateLeg(dt, false);
}

// A leg has two phases. While patrolTimer is above zero the body is pushed forward; after that it
// stands until mIdleTimer runs out, then turns, swaps the leg flags and refills both timers. With
// patrolTime 6 and idleTime 2 a leg lasts about 8 seconds.
void PatrolState::UpdateLeg(float dt, bool outward) {
  Entity* self = enemy::OwnerOf(mParent);
  c_Rigidbody* body = enemy::BodyOf(self);
  patrolTimer -= dt;
  if (patrolTimer > 0.0f) {
    if (body) body->AddForwardForce(mParent->moveSpeed);
    return;
  }
  enemy::ZeroBody(self);
  // A route started at yaw 90 turns to 90 - 180 = -90, wrapped to 270, for the way back, and to 90
  // again for the way out.
  const float targetYaw = outward ? Wrapped(mStartYaw - 180.0f) : mStartYaw;
  c_Audio* audio = GetAudio(self);
  // The timer is an unchanged copy of idleTime until dt is first subtracted below, so the exact
  // comparison holds only as the stand begins and the clip is not started again on later updates.
  if (mIdleTimer == mParent->idleTime) {
    enemy::PauseFootsteps(audio, true);
    enemy::PlayClip(self, enemy::kClipIdle, false);
    enemy::SetPlaySpeed(self, 1.0f);
  }
  mIdleTimer -= dt;
  if (mIdleTimer > 0.0f) return;
  mForwardLeg = !outward;
  mBackLeg = outward;
  patrolTimer = mParent->patrolTime;
  mIdleTimer = mParent->idleTime;
  SetYaw(self, targetYaw);
  enemy::PauseFootsteps(audio, false);
  Walk(self);
}

void PatrolState::OnExit() {
  Entity* self = enemy::OwnerOf(mParent);
  // This must be read before the flag is lowered below: a clear flag means the state was left for
  // a reason other than its own signal.
  if (!mParent->mChangeState) mReturning = true;
  enemy::StopFootsteps(GetAudio(self));
  mReturnPoint = enemy::PositionOf(self);
  enemy::SetPlaySpeed(self, 1.0f);
  mParent->mChangeState = false;
}
