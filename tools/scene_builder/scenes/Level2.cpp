// "Level2Complete.txt.txt": the shadow form, swimming, light switches and
// patrols. A yard 24 wide and 32 deep cut in two by a wall with a gap in its
// middle. In the south half: a platform whose top holds a shadow source,
// with a climbable wall ("WallNth") along its east side that stands taller
// than it and reaches further south (the shadow climbs the wall's west face
// from the floor and moves along it over the platform, where the player
// comes up), a long wall whose shadow the player swims along, and a light
// switch by the east wall that turns the sun. The player starts in the south
// wall's shadow, where the shadow form cannot be sent out. Through the gap:
// two patrols that walk across the lane away from the middle and back, at
// the same times, and the exit at the north wall.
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
  // The west piece turns south at the gap: seen from the north half through
  // the gap, it hides the platform.
  Wall(b, {-2.25f, 2, -4.25f}, {0.5f, 4, 2.5f});

  // South half.
  b.Box("WallNth", "WallNth", {-5.5f, 2.5f, 1.75f}, {1, 5, 8.5f}, {}, "PylonBase_diff.dds");
  Platform(b, {-8, 1.5f, 0}, {4, 3, 5});
  ShadowSource(b, "ShadowSource1", {-8, 4.2f, -1});
  Wall(b, {4, 2, 2}, {1, 4, 10});
  LightSwitch(b, "LightSwitch1", {11.6f, 1.2f, 8}, {0, 9, 2}, -90);

  // North half: the legs run along x, clear of the walls and of each other;
  // each patrol starts by the lane and walks outwards first.
  Patrol(b, "EnemyPatrol1", -1.5f, -10, 270, 6, 1.5f);
  Patrol(b, "EnemyPatrol2", 1.5f, -16, 90, 6, 1.5f);

  FinishLevel(b, -18, 5, 17);
}

}  // namespace scene_builder
