// "Level2Complete.txt.txt": the shadow form, swimming, light switches and
// patrols. A yard 24 wide and 32 deep cut in two by a wall with a gap in its
// middle. In the south half: a climbable block ("WallNth") against a
// platform whose top holds a shadow source (stretch the shadow up the block
// and over the platform's edge, then come back to it), a long wall whose
// shadow the player swims along, and a light switch by the east wall that
// turns the sun over the north half. Through the gap: two patrols walking
// across the lane towards the middle and back, and the exit at the north
// wall.
#include "tools/scene_builder/Scenes.h"
#include "tools/scene_builder/scenes/LevelParts.h"

namespace scene_builder {

void BuildLevel2(SceneBuilder& b) {
  WriteLevelArchetypes(b);

  Player(b, 0, 9, 180);
  Floor(b, {0, -0.25f, -4}, {24, 0.5f, 32});
  Wall(b, {0, 2, -20.5f}, {25, 4, 1});
  Wall(b, {0, 2, 12.5f}, {25, 4, 1});
  Wall(b, {-12.5f, 2, -4}, {1, 4, 32});
  Wall(b, {12.5f, 2, -4}, {1, 4, 32});
  Wall(b, {-7, 2, -6}, {10, 4, 1});
  Wall(b, {7, 2, -6}, {10, 4, 1});

  // South half.
  b.Box("WallNth", "WallNth", {-8, 1.5f, 3}, {4, 3, 1}, {}, "PylonBase_diff.dds");
  Platform(b, {-8, 1.5f, 0}, {4, 3, 5});
  ShadowSource(b, "ShadowSource1", {-8, 4.2f, -1});
  Wall(b, {4, 2, 2}, {1, 4, 10});
  LightSwitch(b, "LightSwitch1", {11.6f, 1.2f, 8}, {0, 9, 2}, -90);

  // North half: the legs run along x, clear of the walls and of each other.
  Patrol(b, "EnemyPatrol1", -9, -10, 90, 4, 2);
  Patrol(b, "EnemyPatrol2", 9, -15, 270, 4, 2);

  EndTrigger(b, {0, 1, -18}, {6, 2, 2});
  MusicSource(b);
  LevelRules(b);
  b.Sun("Sun", 120, 30);
  b.MainCamera("Camera", {0, 5, 17}, -90, -15, 1.0f);
}

}  // namespace scene_builder
