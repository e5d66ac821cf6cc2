// The senses of the enemies: sight, hearing, the detection meter and the
// catch.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/EnemyStates/PatrolState.h"
#include "Engine/EnemyStates/UnalertedState.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/s_UI.h"

namespace {

// Turns degrees into radians for the trigonometric functions, so angles in c_Logic and c_Transform
// stay in degrees.
constexpr float kDegToRad = 0.017453292f;
// Largest height difference at which CanSeePlayerNow and CanHearPlayer still notice the player.
constexpr float kHeightLimit = 5.0f;
// Time without sight or sound before DetectPlayerNow starts to lower the meter.
constexpr float kHoldSeconds = 1.0f;
// Meter units lost per second: a meter of 3 takes two seconds to empty.
constexpr float kDecayRate = 1.5f;
// Loss per second in PlayerOutOfSightNow while the player swims, so a hunt ends much sooner there.
constexpr float kSwimDrainRate = 10.0f;

const std::vector<std::string>& AlertVoices() {
  static const std::vector<std::string> files{"B_T30.wav", "B_T31.wav", "B_T32.wav", "B_T34.wav"};
  return files;
}
const std::vector<std::string>& LostVoices() {
  static const std::vector<std::string> files{"B_T6.wav", "B_T7.wav", "B_T8.wav", "B_T9.wav"};
  return files;
}
const std::vector<std::string>& CatchVoices() {
  static const std::vector<std::string> files{"B_T10.wav", "B_T11.wav", "B_T12.wav", "B_T13.wav", "B_T14.wav"};
  return files;
}

bool Is(int32_t stateType, STATE_TYPE t) { return stateType == static_cast<int32_t>(t); }

// The enemy and the player seen from each other.
struct Sighting {
  Entity* enemy = nullptr;
  Entity* player = nullptr;
  // The enemy's position, from which the rays in LineClear start.
  Vector3f from{};
  Vector3f u{};     // unit vector to the player, zero at distance 0
  float d = 0.0f;   // distance
  float d2 = 0.0f;  // squared distance
  float dy = 0.0f;  // height difference
};

// Null player, or a swimming one: nothing to sense.
bool Sense(const c_Logic& enemyLogic, Sighting& s) {
  s.enemy = enemy::OwnerOf(&enemyLogic);
  s.player = enemy::Player();
  if (!s.enemy || !s.player) return false;
  if (Is(enemy::CurrentStateType(enemy::PlayerLogic()), STATE_TYPE::SWIMMING)) return false;
  s.from = enemy::PositionOf(s.enemy);
  const Vector3f diff = enemy::PositionOf(s.player) - s.from;
  s.d2 = diff.SquaredLength();
  s.d = std::sqrt(s.d2);
  // At distance 0 there is no direction to divide out, so u stays zero. Its dot product in InCone
  // is then 0, which passes for view angles of about 90 degrees or more.
  s.u = s.d == 0.0f ? Vector3f{} : diff / s.d;
  s.dy = std::fabs(diff.y);
  return true;
}

// The entity's facing: its rotation applied to +Z, the vertical part
// dropped, normalised.
Vector3f Facing(Entity* entity) {
  const c_Transform* t = enemy::TransformOf(entity);
  if (!t) return Vector3f{};
  // The three angles turn about x, y and z. A rotation of (0, 90, 0) gives x = 1 and z = 0, so the
  // entity faces +X.
  const float a = t->mRotation.x * kDegToRad, b = t->mRotation.y * kDegToRad, g = t->mRotation.z * kDegToRad;
  const float x = std::cos(g) * std::sin(b) * std::cos(a) + std::sin(g) * std::sin(a);
  const float z = std::cos(b) * std::cos(a);
  return Vector3f{x, 0.0f, z}.Normalized();
}

// mViewAngle is measured from the facing to one side, so 60 gives a cone 120 degrees wide. The
// facing is flat but u keeps its vertical part: a player straight ahead but 45 degrees up scores
// about 0.71 and is outside a view angle of 30.
bool InCone(const Sighting& s, const c_Logic& c) {
  return Facing(s.enemy).Dot(s.u) >= std::cos(c.mViewAngle * kDegToRad);
}

// Walls and planes block in both modes, objects when the caller asks for it: sight does, hearing
// does not. The rays get the distance to the player as their length, so that things behind the
// player do not count. Without physics nothing blocks.
bool LineClear(const Sighting& s, bool objectsBlock) {
  if (!g_s_Physics) return true;
  if (g_s_Physics->RayHitsTag(s.from, s.u, "Wall", s.d)) return false;
  if (objectsBlock && g_s_Physics->RayHitsTag(s.from, s.u, "Object", s.d)) return false;
  return g_s_Physics->RayCastNearestPlane(s.from, s.u, s.d) == nullptr;
}

void Attach(Entity* enemy) {
  if (g_s_UI) g_s_UI->AttachIndicators(enemy);
}
void Release(Entity* enemy) {
  if (g_s_UI) g_s_UI->ReleaseIndicators(enemy);
}

// The meter rises by rate x dt / d; at distance 0 it fills at once.
void Rise(c_Logic& c, float rate, float d, float dt) {
  if (d == 0.0f) {
    c.mHiddenFactor = c.mMaxHiddenFactor;
    return;
  }
  // With rate 9, distance 3 and a frame of 0.1 s this adds 0.3. The sum may pass the maximum;
  // DetectPlayerNow caps it at its end.
  c.mHiddenFactor += dt * rate / d;
}

// Zero without an engine, which leaves the meters unchanged by time.
float FrameTime() { return g_Engine ? g_Engine->timer.dt : 0.0f; }

// The current state is a post or a route answering a worker's call.
bool CalledByWorker(const c_Logic& c) {
  const StateMachine* m = c.mStateMachine;
  const LogicState* s = m ? m->mCurrentState : nullptr;
  if (!s) return false;
  if (Is(s->mStateType, STATE_TYPE::UNALERTED)) {
    // The cast gives null if the object is not of the type its number claims, and the answer is
    // then false.
    const auto* post = dynamic_cast<const UnalertedState*>(s);
    return post && post->mCalledByWorker;
  }
  if (Is(s->mStateType, STATE_TYPE::PATROL)) {
    const auto* route = dynamic_cast<const PatrolState*>(s);
    return route && route->mCalledByWorker;
  }
  return false;
}

}  // namespace

// Inside the cone the line to the player decides alone: a blocked line ends the test, even for an
// alerted enemy. A success also attaches the enemy's indicators, so this is not a pure query.
bool c_Logic::CanSeePlayerNow() {
  Sighting s;
  if (!Sense(*this, s)) return false;
  const bool inRange = s.d2 < mViewDistance * mViewDistance && s.dy <= kHeightLimit;
  if (inRange && InCone(s, *this)) {
    if (!LineClear(s, true)) return false;
    Attach(s.enemy);
    return true;
  }
  // An alerted enemy keeps noticing a player who has left its cone, by range and height alone; no
  // ray is cast on this path.
  if (inRange && Is(enemy::CurrentStateType(this), STATE_TYPE::ALERTED)) {
    Attach(s.enemy);
    return true;
  }
  return false;
}

// Hearing reaches half the view distance in every direction and needs a running player. With a
// view distance of 10 the range is 5, compared as squares: d2 < 25.
bool c_Logic::CanHearPlayer() {
  Sighting s;
  if (!Sense(*this, s)) return false;
  const float range = 0.5f * mViewDistance;
  if (!(s.d2 < range * range) || s.dy > kHeightLimit) return false;
  if (!LineClear(s, false)) return false;
  const c_Logic* playerLogic = enemy::PlayerLogic();
  if (!playerLogic || !playerLogic->mRunning) return false;
  Attach(s.enemy);
  return true;
}

// Sight without a cone or height limit, for enemies that answer a worker's call. A player exactly
// at the view distance still counts here, unlike in CanSeePlayerNow.
bool IsPlayerInPlainSight(Entity* entity) {
  const c_Logic* c = entity ? entity->GetComponent<c_Logic>() : nullptr;
  Sighting s;
  if (!c || !Sense(*c, s)) return false;
  if (s.d > c->mViewDistance) return false;
  return LineClear(s, true);
}

// Fills or drains the detection meter once per call and returns true when it is full. An enemy
// called by a worker skips the meter: plain sight is enough, and mHiddenFactor stays as it was.
bool c_Logic::DetectPlayerNow() {
  if (CalledByWorker(*this)) return IsPlayerInPlainSight(enemy::OwnerOf(this));
  const float dt = FrameTime();
  Sighting s;
  const bool any = Sense(*this, s);
  const float d = any ? s.d : 0.0f;

  const bool heard = CanHearPlayer();
  if (heard) {
    mUnseenTime = 0.0f;
    mPrevHiddenFactor = mHiddenFactor;
    // Hearing and sight add up within one call. With view distance 10, distance 4 and a frame of
    // 0.1 s, hearing adds 0.125 and sight 0.225, together 0.35.
    Rise(*this, 0.5f * mViewDistance, d, dt);
  }
  const bool seen = CanSeePlayer();
  if (seen) {
    mUnseenTime = 0.0f;
    mPrevHiddenFactor = mHiddenFactor;
    const int32_t playerState = enemy::CurrentStateType(enemy::PlayerLogic());
    // A player seen absorbing or switching a light does not raise the meter, but mUnseenTime was
    // still reset, so it does not decay either.
    if (!Is(playerState, STATE_TYPE::ABSORBING) && !Is(playerState, STATE_TYPE::LIGHTSWITCHING)) {
      Rise(*this, 0.9f * mViewDistance, d, dt);
    }
  }
  // One voice per rise: the flag is set again when the meter is back at 0, here or in
  // PlayerOutOfSightNow.
  if ((heard || seen) && mAlertVoiceReady && mHiddenFactor > 0.0f) {
    mAlertVoiceReady = false;
    enemy::PlayVoice(GetAudio(enemy::OwnerOf(this)), AlertVoices());
  }
  if (!heard && !seen && mHiddenFactor > 0.0f) {
    mUnseenTime += dt;
    if (mUnseenTime > kHoldSeconds) {
      mPrevHiddenFactor = mHiddenFactor;
      // The clamp lands on exactly 0, which the equality test below needs to release the
      // indicators and ready the voice.
      mHiddenFactor = std::max(0.0f, mHiddenFactor - kDecayRate * dt);
      if (mHiddenFactor == 0.0f) {
        mAlertVoiceReady = true;
        Release(enemy::OwnerOf(this));
      }
    }
  }
  // Capping before the comparison makes a full meter exactly equal to the maximum, even after an
  // overshoot in Rise.
  mHiddenFactor = std::min(mHiddenFactor, mMaxHiddenFactor);
  return mHiddenFactor == mMaxHiddenFactor;
}

// The way back from a full meter: any sight or sound refills it at once, otherwise it drains from
// the first call, without the hold time of DetectPlayerNow. True is returned once it reaches 0.
bool c_Logic::PlayerOutOfSightNow() {
  if (CanSeePlayer() || CanHearPlayer()) {
    mPrevHiddenFactor = mHiddenFactor;
    mHiddenFactor = mMaxHiddenFactor;
    return false;
  }
  const bool swimming = Is(enemy::CurrentStateType(enemy::PlayerLogic()), STATE_TYPE::SWIMMING);
  mPrevHiddenFactor = mHiddenFactor;
  // With a frame of 0.1 s a swimming player takes 1.0 off the meter, any other 0.15.
  mHiddenFactor -= (swimming ? kSwimDrainRate : kDecayRate) * FrameTime();
  Release(enemy::OwnerOf(this));
  mHiddenFactor = std::max(0.0f, mHiddenFactor);
  if (mHiddenFactor != 0.0f) return false;
  mAlertVoiceReady = true;
  enemy::PlayVoice(GetAudio(enemy::OwnerOf(this)), LostVoices());
  return true;
}

// A catch needs an alerted enemy and overlapping capsules on both sides. The voice starts on each
// call that returns true, so the caller should act on the first.
bool c_Logic::EnemyKillPlayerNow() {
  if (!Is(enemy::CurrentStateType(this), STATE_TYPE::ALERTED)) return false;
  Entity* self = enemy::OwnerOf(this);
  Entity* player = enemy::Player();
  if (!self || !player || !g_s_Physics) return false;
  const c_CapsuleCollider* mine = GetCapsuleCollider(self);
  const c_CapsuleCollider* theirs = GetCapsuleCollider(player);
  if (!mine || !theirs || !g_s_Physics->CapsulesOverlap(mine, theirs)) return false;
  enemy::PlayVoice(GetAudio(self), CatchVoices());
  return true;
}

// The plain query for states: range, cone and line as in CanSeePlayerNow, but with no height
// limit, no exception for alerted enemies and no change to the indicators.
bool LogicState::CanSeePlayer() const {
  Sighting s;
  if (!mParent || !Sense(*mParent, s)) return false;
  if (!(s.d2 < mParent->mViewDistance * mParent->mViewDistance) || !InCone(s, *mParent)) return false;
  return LineClear(s, true);
}
