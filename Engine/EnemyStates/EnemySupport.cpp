/*
 * Gives the enemy code null-tolerant access to entities, their components and the player, and
 * builds the shared movement, clip and sound actions on top of it. A lookup passes null along, so
 * a chain such as OwnerOf, TransformOf, PositionOf ends in a neutral value instead of a crash. The
 * actions do nothing when the component they act on is absent.
 */
#include "Engine/EnemyStates/EnemySupport.h"

#include <cmath>

#include "Engine/Audio/SoundEntry.h"
#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/RandomInt.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Navigation/c_Pathfinding.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Transform/c_Transform.h"

c_Pathfinding* GetPathfinding(Entity* entity) {
  return entity ? entity->GetComponent<c_Pathfinding>() : nullptr;
}

namespace enemy {

Entity* OwnerOf(const ComponentBase* component) {
  return component && g_Engine ? g_Engine->factory.FindEntity(component->entityID) : nullptr;
}

Entity* Player() { return g_s_Logic ? g_s_Logic->mPlayerEntity.Get() : nullptr; }

c_Logic* PlayerLogic() {
  Entity* player = Player();
  return player ? player->GetComponent<c_Logic>() : nullptr;
}

int32_t CurrentStateType(const c_Logic* logic) {
  const StateMachine* m = logic ? logic->mStateMachine : nullptr;
  // A current state's type is read only after both the machine and the state are known to exist.
  return m && m->mCurrentState ? m->mCurrentState->mStateType : 0;
}

c_Transform* TransformOf(Entity* entity) { return entity ? entity->GetComponent<c_Transform>() : nullptr; }
c_Rigidbody* BodyOf(Entity* entity) { return entity ? entity->GetComponent<c_Rigidbody>() : nullptr; }
c_Graphics* GraphicsOf(Entity* entity) { return entity ? entity->GetComponent<c_Graphics>() : nullptr; }

Vector3f PositionOf(Entity* entity) {
  const c_Transform* t = TransformOf(entity);
  return t ? t->mTrans : Vector3f{};
}

void ZeroBody(Entity* entity) {
  if (c_Rigidbody* body = BodyOf(entity)) {
    // The force goes as well as the velocity, since a push still held in mTotalForce would
    // otherwise outlive the stop.
    body->mTotalForce = Vector3f{};
    body->mVelocity = Vector3f{};
    body->mAcceleration = Vector3f{};
  }
}

void Face(Entity* entity, const Vector3f& point) {
  c_Transform* t = TransformOf(entity);
  if (!t) return;
  const float dx = point.x - t->mTrans.x;
  const float dz = point.z - t->mTrans.z;
  if (dx == 0.0f && dz == 0.0f) return;
  // With x as the first argument, yaw 0 points along +z and yaw 90 along +x: dx 3 and dz 0 give
  // 1.5708 radians, times 57.295776 is 90 degrees.
  t->mRotation.y = std::atan2(dx, dz) * 57.295776f;
}

void PushToward(Entity* entity, const Vector3f& point, float amount) {
  c_Rigidbody* body = BodyOf(entity);
  if (!body) return;
  const Vector3f d = point - PositionOf(entity);
  const float length = d.Length();
  // A point at the entity's own position has no direction, and the division below would be by
  // zero.
  if (length == 0.0f) return;
  // Scaling by amount / length makes the push equally strong at any distance: amount 10 and d (3,
  // 0, 4) have length 5 and add (6, 0, 8).
  body->mTotalForce += d * (amount / length);
}

void PushTowardFlat(Entity* entity, const Vector3f& point, float amount) {
  // Using the entity's own height for the target makes the y difference zero, so the whole amount
  // goes into x and z.
  const Vector3f at = PositionOf(entity);
  PushToward(entity, Vector3f{point.x, at.y, point.z}, amount);
}

void PlayClip(Entity* entity, uint32_t clip, bool once) {
  if (c_Graphics* g = GraphicsOf(entity)) g->ChangeAnimations(clip, once);
}

bool ClipEnded(Entity* entity, uint32_t clip) {
  const c_Graphics* g = GraphicsOf(entity);
  // The done flag counts only together with the clip number, so the end of a different clip is not
  // mistaken for this one.
  return g && g->currentAnim == clip && g->isDoneOnce;
}

void SetPlaySpeed(Entity* entity, float speed) {
  if (c_Graphics* g = GraphicsOf(entity)) g->playSpeed = speed;
}

void PlayVoice(c_Audio* audio, const std::vector<std::string>& files) {
  if (!audio || files.empty()) return;
  snd::Stop(audio->mChannel);
  // The last valid index is size - 1; an empty list would make it -1, which the test above rules
  // out.
  const int index = RandomInt(0, static_cast<int>(files.size()) - 1);
  PlayOneShotAudio(files[static_cast<size_t>(index)], audio, nullptr);
}

void StopFootsteps(c_Audio* audio) {
  if (!audio) return;
  for (SoundEntry* steps : {audio->mWalkingSteps.get(), audio->mRunningSteps.get()}) {
    if (steps) snd::Stop(steps->channel);
  }
}

void PauseFootsteps(c_Audio* audio, bool paused) {
  if (!audio) return;
  for (SoundEntry* steps : {audio->mWalkingSteps.get(), audio->mRunningSteps.get()}) {
    if (steps) snd::SetPaused(steps->channel, paused);
  }
}

}  // namespace enemy
