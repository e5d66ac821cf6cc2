// "Level1Complete.txt.txt" for now: a small room where the first level goes,
// so the game runs through from the opening cutscene. The level of the game
// replaces it. The run tutorial's trigger (interface file) is placed for
// the spot (0, 1, -6) of the first level.
#include "tools/scene_builder/Scenes.h"

namespace scene_builder {

void BuildLevel1Placeholder(SceneBuilder& b) {
  b.Box("Floor", "Floor", {0, -0.25f, 0}, {24, 0.5f, 24});
  b.Box("WallNorth", "Wall", {0, 2, -12}, {24, 4, 1});
  b.Box("WallWest", "Wall", {-12, 2, 0}, {1, 4, 24});
  b.Box("WallEast", "Wall", {12, 2, 0}, {1, 4, 24});
  b.Box("Crate1", "Object", {-4, 0.75f, -4}, {1.5f, 1.5f, 1.5f});
  b.Box("Crate2", "Object", {5, 0.75f, -7}, {1.5f, 1.5f, 1.5f});
  b.MainCamera("Camera", {0, 8, 16}, -90, -25, 1.0f);
}

}  // namespace scene_builder
