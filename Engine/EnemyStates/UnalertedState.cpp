/*
 * Keeps a guard at its post, sends it to a worker that calls, and turns it when the player bumps
 * into it. The first entry records the home position and yaw; without a call, Update pushes the
 * guard back whenever it is too far from there. A call replaces post keeping until the strike at
 * the worker has played or the call lapses. A bump takes precedence over the call and lasts until
 * the state is left.
 */
#include "Engine/EnemyStates/UnalertedState.h"

#include <cmath>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Entity.h"
#include "Engine/EnemyStates/EnemyClips.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/EnemyStates/LingeringNode.h"
#include "Engine/EnemyStates/PathfindingNode.h"
#include "Engine/EnemyStates/PatrolNode.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/StartNode.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Navigation/c_Pathfinding.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/s_UI.h"

namespace {

// Compared with a squared length, so the guard counts as home within about 0.71 units.
constexpr float kPostTolerance2 = 0.5f;
constexpr float kPush = 10.0f;
constexpr float kReach2 = 4.4099994f;
constexpr float kBumpTurnRate = 90.0f;

const std::vector<std::string>& ArrivalVoices() {
  static const std::vector<std::string> files{"B_T25.wav", "B_T26.wav", "B_T27.wav", "B_T28.wav", "B_T29.wav"};
  return files;
}

}  // namespace

UnalertedState::UnalertedState(c_Logic* owner) : StateOf(owner) {
  mNodes.push_back(new StartNode(owner));
  // The start node becomes current while it is still the last entry; after the pushes below,
  // back() would give another node.
  mCurrentNode = mNodes.back();
  mNodes.push_back(new PathfindingNode(owner));
  mNodes.push_back(new LingeringNode(owner));
  mNodes.push_back(new PatrolNode(owner));
}

const property::table& UnalertedState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<UnalertedState>("UnalertedState",
      property::Member<&UnalertedState::mCollided>("mCollided").Help("UnalertedState"));
  return table;
}

void UnalertedState::OnEnter() {
  Entity* self = enemy::OwnerOf(mParent);
  c_Transform* t = enemy::TransformOf(self);
  if (!t) return;
  // Only the first entry sets the post. Later entries may happen anywhere, and recording those
  // places would move the post.
  if (!mHomeSet) {
    mHomePosition = t->mTrans;
    mHomeYaw = t->mRotation.y;
    mHomeSet = true;
  }
  if (c_Rigidbody* body = enemy::BodyOf(self)) {
    body->mSpeedLimit = 2.0f;
    body->mHasSpeedLimit = true;
    body->mFriction = 10.0f;
  }
  // A path request that ended off the mesh also counts as being away from the post, even if
  // mReturning had been cleared.
  if (const c_Pathfinding* path = GetPathfinding(self); path && path->req.result == PATH_OFF_MESH) mReturning = true;
  if (!mReturning) {
    enemy::PlayClip(self, enemy::kClipIdle, false);
    return;
  }
  if (t->mTrans.x == mHomePosition.x && t->mTrans.z == mHomePosition.z) {
    mReturning = false;
    return;
  }
  enemy::PlayClip(self, enemy::kClipRun, false);
}

void UnalertedState::Update(float dt) {
  Entity* self = enemy::OwnerOf(mParent);
  if (!enemy::TransformOf(self)) return;
  if (!mCalledByWorker) KeepPost(self);
  // AnswerWorker returns false when the call has lapsed, and the bump test then waits for the next
  // update. Once bumped, the guard skips the approach and goes straight to turning.
  if (mCalledByWorker && !mCollided && !AnswerWorker(self)) return;
  TurnWhileBumped(self, dt);
}

void UnalertedState::KeepPost(Entity* self) {
  c_Transform* t = enemy::TransformOf(self);
  if ((mHomePosition - t->mTrans).SquaredLength() <= kPostTolerance2) {
    mReturning = false;
    // mMoving marks that the guard has been away, so the idle clip and the home yaw are applied
    // once on arrival and not on each update at the post.
    if (mMoving) {
      enemy::PlayClip(self, enemy::kClipIdle, false);
      t->mRotation.y = mHomeYaw;
      mMoving = false;
    }
    if (c_Rigidbody* body = enemy::BodyOf(self)) body->mVelocity = Vector3f{};
    return;
  }
  enemy::Face(self, mHomePosition);
  enemy::PushToward(self, mHomePosition, kPush);
  mMoving = true;
}

bool UnalertedState::AnswerWorker(Entity* self) {
  c_Logic* workerLogic = mCaller.Get();
  Entity* worker = enemy::OwnerOf(workerLogic);
  const int32_t workerState = enemy::CurrentStateType(workerLogic);
  // A worker that is gone, or back at its work, ends the call.
  if (!worker || workerState == static_cast<int32_t>(STATE_TYPE::END) ||
      workerState == static_cast<int32_t>(STATE_TYPE::PATROL)) {
    mCalledByWorker = false;
    mCaller.Reset();
    return false;
  }
  const Vector3f at = enemy::PositionOf(worker);
  enemy::Face(self, at);
  enemy::PushToward(self, at, kPush);
  const c_Graphics* graphics = enemy::GraphicsOf(self);
  // The limit is 2.1 units squared: a worker 2 units away gives 4 and is in reach. Testing the
  // current clip starts the strike and its voice once rather than on each update.
  if ((at - enemy::PositionOf(self)).SquaredLength() <= kReach2 && graphics &&
      graphics->currentAnim != enemy::kClipStrike) {
    enemy::PlayClip(self, enemy::kClipStrike, true);
    if (c_Audio* audio = GetAudio(self)) {
      const float volume = audio->mVolume;
      // The volume is halved just around this voice and then put back, for example 0.8 to 0.4 to
      // 0.8, so the component's own setting is kept.
      audio->mVolume = volume * 0.5f;
      enemy::PlayVoice(audio, ArrivalVoices());
      audio->mVolume = volume;
    }
  }
  if (enemy::ClipEnded(self, enemy::kClipStrike)) {
    enemy::PlayClip(worker, enemy::kClipRelieved, true);
    if (g_s_UI) g_s_UI->ReleaseAlertIndicator(worker);
    mCalledByWorker = false;
    mCaller.Reset();
    enemy::PlayClip(self, enemy::kClipRun, false);
  }
  // Still false if the call found the guard standing at its post. Setting it starts the run once
  // and later makes KeepPost restore the idle clip and home yaw.
  if (!mMoving) {
    enemy::PlayClip(self, enemy::kClipRun, false);
    mMoving = true;
  }
  return true;
}

void UnalertedState::TurnWhileBumped(Entity* self, float dt) {
  Entity* player = enemy::Player();
  const c_CapsuleCollider* theirs = GetCapsuleCollider(player);
  if (!theirs) return;
  // The flag is set on contact and not cleared when the capsules part; OnExit lowers it, so the
  // turning goes on after a brief touch.
  if (g_s_Physics && g_s_Physics->CapsulesOverlap(theirs, GetCapsuleCollider(self))) mCollided = true;
  if (!mCollided) return;
  const c_Graphics* graphics = enemy::GraphicsOf(self);
  // The bumped clip starts again whenever it has ended or another clip has taken its place.
  if (graphics && (graphics->currentAnim != enemy::kClipBumped || graphics->isDoneOnce)) {
    enemy::PlayClip(self, enemy::kClipBumped, true);
  }
  c_Transform* t = enemy::TransformOf(self);
  const Vector3f p = enemy::PositionOf(player);
  // The angle runs from the player to the guard, between -180 and 180. A guard at +1 x and +1 z
  // from the player gives 45, below 90, so its yaw grows by 90 degrees a second, or 9 degrees for
  // a dt of 0.1.
  const float a = std::atan2(t->mTrans.x - p.x, t->mTrans.z - p.z) * 57.295776f;
  t->mRotation.y += (a < 90.0f ? kBumpTurnRate : -kBumpTurnRate) * dt;
}

void UnalertedState::OnExit() {
  // The next entry then starts with the run clip, unless the guard is exactly at home or the flag
  // has been cleared in between.
  mReturning = true;
  mCollided = false;
}
