// "ElevatorScene.txt": the ride between the second and the third level. The
// figure rises in an open cage past the shaft's floors; the script then sets
// mEndofCutscene and the interface system loads "Level3.txt.txt".
#include "tools/scene_builder/scenes/Cutscene.h"

namespace scene_builder {

void BuildElevatorScene(SceneBuilder& b) {
  b.Prop("ShaftBackWall", "Wall", {0, 10, -4}, {12, 30, 1});
  b.Prop("ShaftLeftWall", "Wall", {-5, 10, 0}, {1, 30, 8});
  b.Prop("ShaftRightWall", "Wall", {5, 10, 0}, {1, 30, 8});
  for (int floor = 0; floor < 4; ++floor) {
    b.Prop("ShaftLedge" + std::to_string(floor + 1), " ", {0, -0.5f + 6.0f * floor, -3}, {9, 0.4f, 1.5f});
  }
  CutsceneFigure(b, {0, 0.9f, 0}, "CutsceneFigureRide.lua");
  CutsceneDirector(b, "ElevatorScene.lua");
  b.MainCamera("ElevatorCamera", {0, 3, 11}, -90, 5, 0.9f);
}

}  // namespace scene_builder
