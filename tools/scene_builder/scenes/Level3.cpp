// "Level3.txt.txt": doors, keys, switches, checkpoints and workers. A hall
// 20 wide and 40 deep in three rooms, each partition a wall with a door in
// its middle. Room one: the key by the west wall opens the first door (a
// guard stands by the east wall). Room two: a checkpoint behind the door, a
// worker walking by the west wall (frightened, it calls the guard by the
// east wall) and the switch on the east wall, which opens the second door
// and shows it. Room three: a second checkpoint, a shadow source and the
// exit at the north wall.
//
// The worker walks north and south along the west wall and looks along it:
// the way from the first door to the switch and on along the second
// partition stays out of its view, while facing north it sees into the
// second door's gap. A player standing in the gap is hidden from the guard
// at its post by the partition; while the called guard walks west to the
// worker, the east half of room three (the second checkpoint, the shadow
// source) stays out of its sight, and a crate screens the way on to the
// exit from the guard by the worker, so the player can let the worker call
// the guard and go on unseen. The worker is nearer to that guard than to the
// guard of room one wherever it walks.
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
  Guard(b, "Enemy1", 7, 3, 90);
  Crate(b, "Crate1", {4, 0.75f, 4}, {1.5f, 1.5f, 1.5f});

  // Room two.
  Checkpoint(b, "Checkpoint1", {0, 0.02f, -8.5f});
  Worker(b, "Worker1", -7, -8, 180, 2, 1.5f);
  Guard(b, "Enemy2", 8, -15.5f, 90);
  DoorSwitch(b, "DoorSwitch1", {9.6f, 1.2f, -10}, 270, "DoorB", {0, 5, -10}, -20, -90);

  // Room three.
  Checkpoint(b, "Checkpoint2", {5, 0.02f, -20.5f});
  ShadowSource(b, "ShadowSource1", {8, 1.2f, -22});
  Crate(b, "Crate2", {6, 1, -25}, {2, 2, 2});
  // Screens the way to the exit from a guard standing by the worker, who
  // would look through the second door's gap.
  Crate(b, "Crate3", {2, 1, -23.75f}, {3, 2, 1.5f});

  FinishLevel(b, -28, 5, 15);
}

}  // namespace scene_builder
