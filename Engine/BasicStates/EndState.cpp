/*
 * Turns a character's death into its clip, voice and flags, branching on the entity's tag in
 * OnEnter. The helpers start the clip, and WallBehind asks the physics system what lies behind the
 * body so that the fall can suit it. OnExit undoes the clip for the player alone.
 */
#include "Engine/BasicStates/EndState.h"

#include "Engine/Audio/s_Audio.h"
#include "Engine/BasicStates/StateOwner.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/RandomInt.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"

namespace {
constexpr uint32_t kDeathClip = 9;
constexpr uint32_t kDeathAgainstWallClip = 18;
constexpr uint32_t kIdleClip = 23;

void Play(Entity& e, uint32_t clip, bool once) {
  if (c_Graphics* g = e.GetComponent<c_Graphics>()) g->ChangeAnimations(clip, once);
}

// Whether the nearest box behind the entity (against its facing, within the
// ray's length) belongs to an entity named "Fence" or "Wall".
bool WallBehind(Entity& e) {
  c_Transform* t = e.GetComponent<c_Transform>();
  if (!t || !g_s_Physics) return false;
  // Local +z is the facing, so the rotated and negated axis points behind: an unrotated entity at
  // z = 10 is tested along -z as far as z = 5.
  const Vector3f back = -t->mRotMatrix.TransformDirection(Vector3f{0.0f, 0.0f, 1.0f});
  Entity* hit = g_s_Physics->RayCastNearestAABB(t->mTrans, back, EndState::kBackRayLength);
  return hit && (hit->mName == "Fence" || hit->mName == "Wall");
}
}  // namespace

void EndState::OnEnter() {
  Entity* e = OwnerEntity(*this);
  if (!e) return;
  if (c_Graphics* g = e->GetComponent<c_Graphics>()) g->haveShadow = false;
  const std::string& tag = e->mTag;
  if (tag == "Player") {
    Play(*e, kDeathClip, true);
    return;
  }
  const std::array<std::string, 5>* voices = nullptr;
  if (tag == "Enemy" || tag == "PatrolEnemy") voices = &mGuardVoices;
  if (tag == "Worker") voices = &mWorkerVoices;
  if (voices) {
    Play(*e, WallBehind(*e) ? kDeathAgainstWallClip : kDeathClip, true);
    if (c_Audio* audio = GetAudio(e)) {
      audio->mVolume = 0.25f;
      // The bounds are inclusive and match indices 0 to 4 of the voice arrays, so a change of
      // array size needs a new upper bound here.
      PlayOneShotAudio((*voices)[static_cast<size_t>(RandomInt(0, 4))], audio, nullptr);
    }
    return;
  }
  if (tag == "Boss" && g_s_Logic) g_s_Logic->mBossAlive = false;
}

void EndState::OnExit() {
  Entity* e = OwnerEntity(*this);
  if (e && e->mTag == "Player") Play(*e, kIdleClip, false);
}
