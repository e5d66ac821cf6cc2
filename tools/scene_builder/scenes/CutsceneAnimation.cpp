// "CutsceneAnimation.txt": the opening cutscene, before the first level. The
// figure crosses a dim yard towards a doorway while captions tell why; the
// script then sets mEndofCutscene and the interface system loads
// "Level1Complete.txt.txt".
#include "tools/scene_builder/scenes/Cutscene.h"

namespace scene_builder {

void BuildCutsceneAnimation(SceneBuilder& b) {
  b.Prop("YardGround", "Floor", {0, -0.25f, 0}, {40, 0.5f, 40});
  b.Prop("YardWall", "Wall", {0, 3, -8}, {24, 6, 1});
  b.Prop("YardDoorFrameLeft", " ", {3, 2, -7.2f}, {0.6f, 4, 0.6f});
  b.Prop("YardDoorFrameRight", " ", {6, 2, -7.2f}, {0.6f, 4, 0.6f});
  b.Prop("YardDoorLintel", " ", {4.5f, 4.2f, -7.2f}, {3.6f, 0.4f, 0.6f});
  b.Prop("YardCrate1", " ", {-5, 0.75f, -3}, {1.5f, 1.5f, 1.5f}, {0, 25, 0});
  b.Prop("YardCrate2", " ", {-3, 0.5f, -5}, {1, 1, 1}, {0, 10, 0});
  CutsceneFigure(b, {-6, 0.9f, 0}, "CutsceneFigureWalk.lua");
  CutsceneDirector(b, "CutsceneAnimation.lua");
  b.MainCamera("CutsceneCamera", {0, 4, 12}, -90, -12, 0.8f);
}

}  // namespace scene_builder
