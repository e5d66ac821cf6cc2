/*
 * Builds the pieces that the levels are put together from. One group of functions makes a pattern
 * entity of each kind with its model, colliders and logic; WriteLevelArchetypes saves these as
 * archetypes and then empties the scene. The placing functions fetch a copy by archetype name
 * through Place, set its position and yaw, and override the logic fields that differ from copy to
 * copy. Plain geometry, the music, the rules and the exit are built directly, without an
 * archetype. A level has to call WriteLevelArchetypes before it places anything, since whatever
 * stands in the scene by then is cleared.
 */
#include "tools/scene_builder/scenes/LevelParts.h"

#include <vector>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Input/c_Input.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"

namespace scene_builder {

namespace {

// A character's capsule: 1.95 tall, its centre kStand above the floor.
constexpr float kRadius = 0.5f;
// Half of the straight part between the round ends: 2 * (0.475 + 0.5) gives the height of 1.95.
constexpr float kHalfSegment = 0.475f;
// The player's capsule is on collision layer 2.
constexpr int32_t kPlayerLayer = 2;

void Model(SceneBuilder& b, Entity& e, const std::string& model, const std::vector<std::string>& textures) {
  c_Graphics& graphics = b.Add<c_Graphics>(e);
  b.Set(graphics, "model.directory", model);
  // The list gets its size before its elements, because the paths below address entries by index:
  // two textures fill material[0] and material[1], in the order given.
  b.Set(graphics, "material[]", static_cast<int32_t>(textures.size()));
  for (size_t i = 0; i < textures.size(); ++i) {
    b.Set(graphics, "material[" + std::to_string(i) + "]/DiffuseTexture/path", textures[i]);
  }
}

void Capsule(SceneBuilder& b, Entity& e) {
  c_CapsuleCollider& capsule = b.Add<c_CapsuleCollider>(e);
  b.Set(capsule, "mRadius", kRadius);
  // mHeight takes half of the straight part here, not the character's full height.
  b.Set(capsule, "mHeight", kHalfSegment);
}

void Body(SceneBuilder& b, Entity& e) {
  c_Rigidbody& body = b.Add<c_Rigidbody>(e);
  b.Set(body, "mUseGravity", true);
}

void SphereTrigger(SceneBuilder& b, Entity& e, float radius) {
  c_SphereCollider& sphere = b.Add<c_SphereCollider>(e);
  b.Set(sphere, "mRadius", radius);
  b.Set(sphere, "c_Collider/isTrigger", true);
}

// A character of the enemies' kind: capsule, body, voice, model, logic.
Entity& Character(SceneBuilder& b, const std::string& name, const std::string& tag, const std::string& type,
                  const std::string& model, const std::vector<std::string>& textures) {
  // The x and z do not matter to a level, as Place gives each copy its own position.
  Entity& e = b.Empty(name, tag, {0, kStand, 0});
  Capsule(b, e);
  Body(b, e);
  b.Add<c_Audio>(e);
  Model(b, e, model, textures);
  b.Logic(e, type);
  return e;
}

Entity& MakePlayer(SceneBuilder& b) {
  Entity& e = b.Empty("Player", "Player", {0, kStand, 0});
  Capsule(b, e);
  // Capsule has just added the collider, so the pointer can be dereferenced unchecked; this line
  // has to stay after that call.
  b.Set(*e.GetComponent<c_CapsuleCollider>(), "c_Collider/colliderTag", kPlayerLayer);
  Body(b, e);
  b.Add<c_Audio>(e);
  Model(b, e, "Player.fbxanim", {"PlayerBody_diff.dds", "PlayerEyes_diff.dds"});
  b.Add<c_Input>(e);
  b.Logic(e, "PLAYER");
  b.Add<c_ShadowStretching>(e);
  return e;
}

Entity& MakeDoor(SceneBuilder& b) {
  // Named so that it rises: a swinging door turns its box by swapping the
  // box's x and z, which only fits a door of square plan.
  Entity& e = b.Box("Door", "Door", {0, 1.5f, 0}, {3, 3, 0.5f}, {}, "HouseDoor_diff.dds");
  b.Add<c_Audio>(e);
  // One lock is the archetype's value; Door overwrites it for each door it places.
  b.Set(b.Logic(e, "DOOR"), "numOfLocks", int32_t{1});
  return e;
}

Entity& MakeKey(SceneBuilder& b) {
  Entity& e = b.Empty("Key", "Key", {0, 1, 0});
  b.SetTransform(e, {0, 1, 0}, {0.4f, 0.4f, 0.4f});
  Model(b, e, "sphere.fbxmvn", {"SwitchOn_diff.dds"});
  SphereTrigger(b, e, 1.0f);
  b.Add<c_Audio>(e);
  b.Logic(e, "KEY");
  return e;
}

Entity& MakeDoorSwitch(SceneBuilder& b) {
  Entity& e = b.Empty("DoorSwitch", "DoorSwitch", {0, 1.2f, 0});
  Model(b, e, "DoorSwitchOff.fbxmvn", {"SwitchPanel_diff.dds", "SwitchOff_diff.dds"});
  SphereTrigger(b, e, 1.5f);
  b.Add<c_Audio>(e);
  b.Logic(e, "DOORSWITCH");
  return e;
}

Entity& MakeCheckpoint(SceneBuilder& b) {
  // A pad on the floor; its trigger is the room's width in front of it.
  Entity& e = b.Prop("Checkpoint", "Checkpoint", {0, 0.02f, 0}, {2, 0.04f, 2}, {}, "PylonActive_diff.dds");
  // The trigger is 2 high and lifted by 1, so it stands on the pad instead of reaching below the
  // floor.
  b.Trigger(e, {4, 2, 2}, {0, 1, 0});
  b.Logic(e, "CHECKPOINT");
  return e;
}

Entity& MakeShadowSource(SceneBuilder& b) {
  Entity& e = b.Empty("ShadowSource", "ShadowSource", {0, 1.2f, 0});
  b.SetTransform(e, {0, 1.2f, 0}, {0.5f, 0.5f, 0.5f});
  Model(b, e, "ShadowShapeSimplified.fbxmvn", {"ShadowShape_diff.dds"});
  SphereTrigger(b, e, 1.5f);
  b.Add<c_Audio>(e);
  b.Logic(e, "SHADOWSOURCE");
  return e;
}

Entity& MakeLightSwitch(SceneBuilder& b) {
  Entity& e = b.Prop("LightSwitch", "LightSw", {0, 1.2f, 0}, {0.5f, 0.8f, 0.2f}, {}, "SwitchPanel_diff.dds");
  SphereTrigger(b, e, 1.5f);
  b.Add<c_Audio>(e);
  b.Logic(e, "LIGHT");
  return e;
}

Entity& MakePillar(SceneBuilder& b) {
  Entity& e = b.Empty("Pillar", "BossPillar", {0, 1.5f, 0});
  b.SetTransform(e, {0, 1.5f, 0}, {1, 1.5f, 1});
  Model(b, e, "PylonActivated.fbxmvn", {"PylonBase_diff.dds", "PylonActive_diff.dds"});
  // The pillar has two colliders: this box, not marked as a trigger, and the trigger sphere, whose
  // radius of 1.8 reaches well beyond the box's sides.
  b.Set(b.Add<c_AABBCollider>(e), "mScale", Vector3f{0.5f, 1, 0.5f});
  SphereTrigger(b, e, 1.8f);
  b.Add<c_Audio>(e);
  b.Logic(e, "BOSSPILLARS");
  return e;
}

// Drops every entity and restarts the numbering at 0, so the level's own entities do not carry on
// from the archetypes' ids. References to entities made earlier must not be used after this.
void EmptyScene(Engine& engine) {
  FactoryBase& factory = engine.factory;
  factory.mEntities.clear();
  factory.mNextEntityID = 0;
  factory.mPendingDestroy.clear();
  engine.systemManager.PreSceneLoad();
  engine.systemManager.OnSceneLoad();
  factory.ClearAllManagers();
}

}  // namespace

// The pointers are collected first and used only once all the entities exist, so this relies on an
// entity keeping its address while others are added.
void WriteLevelArchetypes(SceneBuilder& b) {
  std::vector<Entity*> made = {
      &MakePlayer(b),
      &Character(b, "Guard", "Enemy", "ENEMY", "Guard.fbxanim", {"GuardUniform_diff.dds", "GuardArmour_diff.dds"}),
      &Character(b, "Patrol", "PatrolEnemy", "PATROL", "Guard.fbxanim",
                 {"GuardUniform_diff.dds", "GuardArmour_diff.dds"}),
      &Character(b, "Worker", "Worker", "WORKER", "Worker.fbxanim", {"WorkerOveralls_diff.dds", "WorkerSkin_diff.dds"}),
      &MakeDoor(b),
      &MakeKey(b),
      &MakeDoorSwitch(b),
      &MakeCheckpoint(b),
      &MakeShadowSource(b),
      &MakeLightSwitch(b),
      &MakePillar(b),
  };
  for (Entity* e : made) {
    // Set before saving, so that the saved data names its own archetype as parent.
    e->mArchetypeParent = e->mName;
    Serializer::SaveArchetype(e, true);
  }
  EmptyScene(b.engine());
}

// Yaw is in degrees about y: 90 faces +x, 180 faces -z (north in the levels) and 270 faces -x.
Entity& Place(SceneBuilder& b, const char* archetype, const std::string& name, const Vector3f& at, float yaw) {
  Entity& e = b.FromArchetype(archetype, name, at);
  c_Transform* transform = e.GetComponent<c_Transform>();
  if (transform) b.Set(*transform, "mRotation", Vector3f{0, yaw, 0});
  // The body holds a position of its own beside the transform's; both must agree, or physics could
  // work from a place other than the one asked for.
  if (c_Rigidbody* body = e.GetComponent<c_Rigidbody>()) b.Set(*body, "mFuturePos", at);
  return e;
}

// Gives callers a logic component to write to in any case: an entity without one gets a new one of
// type NONE.
c_Logic& LogicOf(SceneBuilder& b, Entity& entity) {
  c_Logic* logic = entity.GetComponent<c_Logic>();
  return logic ? *logic : b.Logic(entity, "NONE");
}

Entity& Guard(SceneBuilder& b, const std::string& name, float x, float z, float yaw) {
  return Place(b, archetype::kGuard, name, {x, kStand, z}, yaw);
}

namespace {
// Shared by patrols and workers. A leg is about seconds * speed long: 6 s at 1.5 covers 9 units,
// so a patrol starting at x = -1.5 with yaw 270 turns near -10.5, short of a wall face at -12. The
// idle time is the same for all, so walkers given equal seconds keep in step.
Entity& Walker(SceneBuilder& b, const char* archetype, const std::string& name, float x, float z, float yaw,
               float seconds, float speed) {
  Entity& e = Place(b, archetype, name, {x, kStand, z}, yaw);
  c_Logic& logic = LogicOf(b, e);
  b.Set(logic, "patrolTime", seconds);
  b.Set(logic, "idleTime", 2.0f);
  b.Set(logic, "moveSpeed", speed);
  return e;
}
}  // namespace

Entity& Patrol(SceneBuilder& b, const std::string& name, float x, float z, float yaw, float seconds, float speed) {
  return Walker(b, archetype::kPatrol, name, x, z, yaw, seconds, speed);
}

Entity& Worker(SceneBuilder& b, const std::string& name, float x, float z, float yaw, float seconds, float speed) {
  return Walker(b, archetype::kWorker, name, x, z, yaw, seconds, speed);
}

// The centre is the middle of the slab: with a height of 0.5 it belongs at y = -0.25, which puts
// the top at 0, the level that kStand counts from.
Entity& Floor(SceneBuilder& b, const Vector3f& centre, const Vector3f& size) {
  return b.Box("Floor", "Floor", centre, size, {}, "Default_diff.dds");
}

Entity& Wall(SceneBuilder& b, const Vector3f& centre, const Vector3f& size) {
  return b.Box("Wall", "Wall", centre, size, {}, "HouseWall_diff.dds");
}

Entity& Platform(SceneBuilder& b, const Vector3f& centre, const Vector3f& size) {
  return b.Box("Platform", "Platform", centre, size, {}, "PylonBase_diff.dds");
}

// The centre's y has to be half the height for the crate to rest on the floor, such as 0.75 for a
// crate 1.5 high.
Entity& Crate(SceneBuilder& b, const std::string& name, const Vector3f& centre, const Vector3f& size) {
  return b.Box(name, "Object", centre, size, {}, "HouseDoor_diff.dds");
}

Entity& Player(SceneBuilder& b, float x, float z, float yaw) {
  return Place(b, archetype::kPlayer, "Player", {x, kStand, z}, yaw);
}

Entity& MusicSource(SceneBuilder& b) {
  Entity& e = b.Empty("BGMSource", "BGMSource", {0, 3, 0});
  b.Logic(e, "BGMSOURCE");
  b.Audio(e, "LevelBGM.wav");
  return e;
}

Entity& LevelRules(SceneBuilder& b) {
  Entity& e = b.Empty("LevelRules", " ", {0, 0, 0});
  b.Script(e, "LevelRules.lua");
  return e;
}

// The visible part is a thin pad that always lies on the floor; centre.y only lifts the trigger
// above it. A centre y of 1 with a height of 2 makes the trigger start at the pad.
Entity& EndTrigger(SceneBuilder& b, const Vector3f& centre, const Vector3f& size) {
  Entity& e = b.Prop("LevelExit", "EndTrigger", {centre.x, 0.02f, centre.z}, {size.x, 0.04f, size.z}, {},
                     "PylonDeactivated_diff.dds");
  b.Trigger(e, size, {0, centre.y, 0});
  b.Logic(e, "ENDTRIGGER");
  return e;
}

// All doors share one name, so the tag is what tells them apart: it must equal the doorTag given
// to the Key or DoorSwitch that opens the door.
Entity& Door(SceneBuilder& b, const std::string& tag, const Vector3f& centre, const Vector3f& size, int locks) {
  Entity& e = Place(b, archetype::kDoor, "ElevatorDoor", centre);
  e.mTag = tag;
  // Replaces the archetype's size of 3 by 3 by 0.5 with this door's own.
  b.SetTransform(e, centre, size);
  b.Set(LogicOf(b, e), "numOfLocks", int32_t{locks});
  return e;
}

Entity& Key(SceneBuilder& b, const std::string& name, const Vector3f& at, const std::string& doorTag) {
  Entity& e = Place(b, archetype::kKey, name, at);
  b.Set(LogicOf(b, e), "doorToUnlock", doorTag);
  return e;
}

// The switch's yaw and cameraYaw count differently: an entity faces -z at 180, the camera at -90.
// With the camera at (0, 5, -10), pitch -20 and cameraYaw -90, the view meets a door at z = -18
// about 2.1 above the floor, since it drops 2.9 over 8 units.
Entity& DoorSwitch(SceneBuilder& b, const std::string& name, const Vector3f& at, float yaw, const std::string& doorTag,
                   const Vector3f& camera, float pitch, float cameraYaw) {
  Entity& e = Place(b, archetype::kDoorSwitch, name, at, yaw);
  c_Logic& logic = LogicOf(b, e);
  b.Set(logic, "doorToUnlock", doorTag);
  b.Set(logic, "mCamDoorPos", camera);
  b.Set(logic, "mCamDoorOrientation", Vector3f{pitch, cameraYaw, 0});
  return e;
}

// Pass y = 0.02, half the pad's thickness, to lay it flat on the floor.
Entity& Checkpoint(SceneBuilder& b, const std::string& name, const Vector3f& at) {
  return Place(b, archetype::kCheckpoint, name, at);
}

// The y is absolute, so a source on a platform needs the platform's top added: 3 + 1.2 = 4.2.
Entity& ShadowSource(SceneBuilder& b, const std::string& name, const Vector3f& at) {
  return Place(b, archetype::kShadowSource, name, at);
}

// Takes no pitch, unlike DoorSwitch: the camera gets an end position and a single angle, counted
// like cameraYaw there.
Entity& LightSwitch(SceneBuilder& b, const std::string& name, const Vector3f& at, const Vector3f& camera,
                    float cameraYaw) {
  Entity& e = Place(b, archetype::kLightSwitch, name, at);
  c_Logic& logic = LogicOf(b, e);
  b.Set(logic, "mCamPanFinalPos", camera);
  b.Set(logic, "mFinalRotationForLightSwitch", cameraYaw);
  return e;
}

}  // namespace scene_builder
