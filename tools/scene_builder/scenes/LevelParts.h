#pragma once
// What the four playable levels share: the archetypes of their repeated
// entities (written into "Assets/Serialization/Archetypes/" and placed from
// there) and the pieces every level carries.
//
// Heights: every floor's top is at y = 0; a character's transform is its
// capsule's centre, kStand above the floor (the models stand from -1 to 1).
// Yaw 0 faces +z, yaw 90 faces +x (a patrol walks its leg that way first).
#include <string>

#include "tools/scene_builder/SceneBuilder.h"

class c_Logic;

namespace scene_builder {

inline constexpr float kStand = 0.975f;

// The archetype files the levels place, by file name.
namespace archetype {
inline constexpr const char* kPlayer = "Player.arcmvn";
inline constexpr const char* kGuard = "Guard.arcmvn";
inline constexpr const char* kPatrol = "Patrol.arcmvn";
inline constexpr const char* kWorker = "Worker.arcmvn";
inline constexpr const char* kDoor = "Door.arcmvn";
inline constexpr const char* kKey = "Key.arcmvn";
inline constexpr const char* kDoorSwitch = "DoorSwitch.arcmvn";
inline constexpr const char* kCheckpoint = "Checkpoint.arcmvn";
inline constexpr const char* kShadowSource = "ShadowSource.arcmvn";
inline constexpr const char* kLightSwitch = "LightSwitch.arcmvn";
inline constexpr const char* kPillar = "Pillar.arcmvn";
}  // namespace archetype

// Writes every archetype file and leaves the engine's scene empty, as the
// builder hands it to a scene function. Each level calls it first, so the
// files a level places are always those of this source.
void WriteLevelArchetypes(SceneBuilder& b);

// An archetype placed: renamed, at `at`, turned `yaw` degrees about the
// vertical (a rigid body starts where its entity stands).
Entity& Place(SceneBuilder& b, const char* archetype, const std::string& name, const Vector3f& at, float yaw = 0.0f);
c_Logic& LogicOf(SceneBuilder& b, Entity& entity);

// A guard at its post (named "Enemy…", tagged "Enemy").
Entity& Guard(SceneBuilder& b, const std::string& name, float x, float z, float yaw);
// A patrol (named "Enemy…", tagged "PatrolEnemy") or a worker (tagged
// "Worker"): from (x, z) it walks `seconds` along its yaw at `speed`, waits
// and walks back. The leg is at most speed x seconds long.
Entity& Patrol(SceneBuilder& b, const std::string& name, float x, float z, float yaw, float seconds, float speed);
Entity& Worker(SceneBuilder& b, const std::string& name, float x, float z, float yaw, float seconds, float speed);

// The floor, wall and platform boxes: name and tag are the word itself.
Entity& Floor(SceneBuilder& b, const Vector3f& centre, const Vector3f& size);
Entity& Wall(SceneBuilder& b, const Vector3f& centre, const Vector3f& size);
Entity& Platform(SceneBuilder& b, const Vector3f& centre, const Vector3f& size);
// A solid obstacle tagged "Object" (blocks sight, is not swum along).
Entity& Crate(SceneBuilder& b, const std::string& name, const Vector3f& centre, const Vector3f& size);

// The pieces every level has: the player, the music source, the level
// script (defeat and the restart from the checkpoint), the end trigger.
Entity& Player(SceneBuilder& b, float x, float z, float yaw);
Entity& MusicSource(SceneBuilder& b);
Entity& LevelRules(SceneBuilder& b);
Entity& EndTrigger(SceneBuilder& b, const Vector3f& centre, const Vector3f& size);

// A door that rises out of the way once its locks are off, in the gap of a
// wall; keys and switches name its tag.
Entity& Door(SceneBuilder& b, const std::string& tag, const Vector3f& centre, const Vector3f& size, int locks);
Entity& Key(SceneBuilder& b, const std::string& name, const Vector3f& at, const std::string& doorTag);
// A wall switch; the door pan shows the door from `camera` with pitch and
// yaw in degrees.
Entity& DoorSwitch(SceneBuilder& b, const std::string& name, const Vector3f& at, float yaw, const std::string& doorTag,
                   const Vector3f& camera, float pitch, float cameraYaw);
Entity& Checkpoint(SceneBuilder& b, const std::string& name, const Vector3f& at);
Entity& ShadowSource(SceneBuilder& b, const std::string& name, const Vector3f& at);
// A light switch; its view is from `camera` with the camera's yaw.
Entity& LightSwitch(SceneBuilder& b, const std::string& name, const Vector3f& at, const Vector3f& camera,
                    float cameraYaw);

}  // namespace scene_builder
