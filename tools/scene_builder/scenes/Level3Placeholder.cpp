// "Level3.txt.txt" for now: a small hall where the third level goes, so the
// game runs through from the elevator ride. The level of the game replaces
// it.
#include "tools/scene_builder/Scenes.h"

namespace scene_builder {

void BuildLevel3Placeholder(SceneBuilder& b) {
  b.Box("Floor", "Floor", {0, -0.25f, 0}, {30, 0.5f, 30});
  b.Box("WallNorth", "Wall", {0, 3, -15}, {30, 6, 1});
  b.Box("Platform1", "Platform", {-6, 1, -6}, {6, 2, 6});
  b.Box("Pillar1", "Object", {6, 2.5f, -6}, {1.5f, 5, 1.5f});
  b.MainCamera("Camera", {0, 9, 18}, -90, -25, 1.0f);
}

}  // namespace scene_builder
