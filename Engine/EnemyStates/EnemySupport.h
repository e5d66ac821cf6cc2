#pragma once
// What the enemies' states, nodes and senses share: the parts of the owner
// entity and of the player, facing and pushing, clips, voices and the
// footstep loops.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Vector.h"

class ComponentBase;
class c_Audio;
class c_Graphics;
class c_Logic;
class c_Rigidbody;
class c_Transform;
class Entity;
class LogicState;
class c_Pathfinding;

// The entity's first c_Pathfinding, or null.
c_Pathfinding* GetPathfinding(Entity* entity);

namespace enemy {

// The entity that owns the component, or null.
Entity* OwnerOf(const ComponentBase* component);
// The logic system's player, or null.
Entity* Player();
// The player's logic component, or null.
c_Logic* PlayerLogic();
// The STATE_TYPE of the machine's current state; 0 (no state) without a
// machine or without a current state.
int32_t CurrentStateType(const c_Logic* logic);

c_Transform* TransformOf(Entity* entity);
c_Rigidbody* BodyOf(Entity* entity);
c_Graphics* GraphicsOf(Entity* entity);
// The entity's position; zero without a transform.
Vector3f PositionOf(Entity* entity);

// mTotalForce, mVelocity and mAcceleration to zero; nothing without a body.
void ZeroBody(Entity* entity);
// The yaw (degrees) that faces the point horizontally from the entity;
// nothing when the point lies straight above or below.
void Face(Entity* entity, const Vector3f& point);
// mTotalForce += amount x the unit vector towards the point (all axes).
void PushToward(Entity* entity, const Vector3f& point, float amount);
// The same in the horizontal plane only.
void PushTowardFlat(Entity* entity, const Vector3f& point, float amount);
// Starts a clip on the entity's model; nothing without one.
void PlayClip(Entity* entity, uint32_t clip, bool once);
// The model's current clip is `clip` and it has played through.
bool ClipEnded(Entity* entity, uint32_t clip);
void SetPlaySpeed(Entity* entity, float speed);

// Stops the component's channel, then plays one file of the list, chosen
// with RandomInt, as a one-shot on it. Nothing without a component.
void PlayVoice(c_Audio* audio, const std::vector<std::string>& files);
// Stops / pauses or resumes both footstep loops of the component.
void StopFootsteps(c_Audio* audio);
void PauseFootsteps(c_Audio* audio, bool paused);

}  // namespace enemy
