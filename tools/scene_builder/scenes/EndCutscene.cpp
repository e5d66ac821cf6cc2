// "EndCutscene.txt": after the boss. The figure walks out into the open
// while the last captions run; the script then sets mEndofCutscene and the
// interface system goes back to the main menu.
#include "tools/scene_builder/scenes/Cutscene.h"

namespace scene_builder {

void BuildEndCutscene(SceneBuilder& b) {
  b.Prop("RoofGround", "Floor", {0, -0.25f, 0}, {40, 0.5f, 40});
  b.Prop("RoofExit", "Wall", {-8, 2.5f, -4}, {4, 5, 4});
  b.Prop("RoofRailing", " ", {0, 0.6f, -10}, {30, 1.2f, 0.3f});
  b.Prop("RoofChimney", " ", {7, 2, -6}, {1.5f, 4, 1.5f});
  CutsceneFigure(b, {-6, 0.9f, 0}, "CutsceneFigureWalk.lua");
  CutsceneDirector(b, "EndCutscene.lua");
  b.MainCamera("EndCamera", {0, 4, 12}, -90, -10, 1.0f);
}

}  // namespace scene_builder
