// "Level3.txt.txt": doors, keys, switches, checkpoints and workers. A hall
// 20 wide and 40 deep in three rooms, each partition a wall with a door in
// its middle. Room one: the key by the west wall opens the first door (a
// guard stands by the east wall). Room two: a checkpoint behind the door, a
// worker walking by the west wall (frightened, it calls the guard by the
// east wall) and the switch on the east wall, which opens the second door
// and shows it. Room three: a second checkpoint, a shadow source and the
// exit at the north wall.
#include "tools/scene_builder/Scenes.h"
#include "tools/scene_builder/scenes/LevelParts.h"

namespace scene_builder {

namespace {
// A partition across the hall at z with a door gap 3 wide in its middle.
void Partition(SceneBuilder& b, float z, const std::string& doorTag) {
  Wall(b, {-5.75f, 2, z}, {8.5f, 4, 1});
  Wall(b, {5.75f, 2, z}, {8.5f, 4, 1});
  Door(b, doorTag, {0, 1.5f, z}, {3, 3, 0.5f}, 1);
}
}  // namespace

void BuildLevel3(SceneBuilder& b) {
  WriteLevelArchetypes(b);

  Player(b, 0, 7, 180);
  Floor(b, {0, -0.25f, -10}, {20, 0.5f, 40});
  Wall(b, {0, 2, -30.5f}, {21, 4, 1});
  Wall(b, {0, 2, 10.5f}, {21, 4, 1});
  Wall(b, {-10.5f, 2, -10}, {1, 4, 41});
  Wall(b, {10.5f, 2, -10}, {1, 4, 41});
  Partition(b, -6, "DoorA");
  Partition(b, -18, "DoorB");

  // Room one.
  Key(b, "Key1", {-8, 1, 1}, "DoorA");
  Guard(b, "Enemy1", 7, 0, 90);
  Crate(b, "Crate1", {4, 0.75f, 4}, {1.5f, 1.5f, 1.5f});

  // Room two.
  Checkpoint(b, "Checkpoint1", {0, 0.02f, -8.5f});
  Worker(b, "Worker1", -8, -12, 90, 3, 2);
  Guard(b, "Enemy2", 8, -15.5f, 90);
  DoorSwitch(b, "DoorSwitch1", {9.6f, 1.2f, -10}, 270, "DoorB", {0, 5, -10}, -20, -90);

  // Room three.
  Checkpoint(b, "Checkpoint2", {0, 0.02f, -20.5f});
  ShadowSource(b, "ShadowSource1", {-7, 1.2f, -24});
  Crate(b, "Crate2", {6, 1, -25}, {2, 2, 2});

  EndTrigger(b, {0, 1, -28}, {6, 2, 2});
  MusicSource(b);
  LevelRules(b);
  b.Sun("Sun", 120, 30);
  b.MainCamera("Camera", {0, 5, 15}, -90, -15, 1.0f);
}

}  // namespace scene_builder
