// "Level1Complete.txt.txt": the first level teaches moving, draining and
// shadow energy. One walled yard, 24 wide and 30 deep: the player starts at
// the south end, passes two guards that stand with their backs to the middle
// lane (sneak up behind one, stand in its shadow and press E), a shadow
// source that refills the energy, and the run tutorial's spot at (0, -6)
// (the interface file's trigger), then runs to the exit at the north wall.
#include "tools/scene_builder/Scenes.h"
#include "tools/scene_builder/scenes/LevelParts.h"

namespace scene_builder {

void BuildLevel1(SceneBuilder& b) {
  WriteLevelArchetypes(b);

  Player(b, 0, 12, 180);
  Floor(b, {0, -0.25f, 0}, {24, 0.5f, 30});
  Wall(b, {0, 2, -15.5f}, {25, 4, 1});
  Wall(b, {0, 2, 15.5f}, {25, 4, 1});
  Wall(b, {-12.5f, 2, 0}, {1, 4, 30});
  Wall(b, {12.5f, 2, 0}, {1, 4, 30});
  Crate(b, "Crate1", {-4, 0.75f, 8}, {1.5f, 1.5f, 1.5f});
  Crate(b, "Crate2", {5, 0.75f, 6}, {1.5f, 1.5f, 1.5f});
  Crate(b, "Crate3", {-7, 1, -9}, {2, 2, 2});

  // Both guards look away from the lane, towards the side walls.
  Guard(b, "Enemy1", -6, 2, 270);
  Guard(b, "Enemy2", 6, -2, 90);
  ShadowSource(b, "ShadowSource1", {7, 1.2f, 10});

  EndTrigger(b, {0, 1, -13}, {6, 2, 2});
  MusicSource(b);
  LevelRules(b);
  b.Sun("Sun", 120, 30);
  b.MainCamera("Camera", {0, 5, 20}, -90, -15, 1.0f);
}

}  // namespace scene_builder
