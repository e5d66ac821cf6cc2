// "mainmenu.txt": the title screen. The menu buttons are the interface
// file's; this scene is the room behind them, lit only by the light on the
// main camera's entity, whose intensity the menu's flicker writes every
// frame. The title music is the interface system's.
#include "tools/scene_builder/Scenes.h"

namespace scene_builder {

void BuildMainMenu(SceneBuilder& b) {
  b.Prop("MenuFloor", "Floor", {0, -0.25f, 0}, {30, 0.5f, 30});
  b.Prop("MenuBackWall", "Wall", {0, 5, -9}, {30, 10, 1});
  b.Prop("MenuPillarLeft", " ", {-6, 3, -5}, {1.2f, 6, 1.2f});
  b.Prop("MenuPillarRight", " ", {6, 3, -5}, {1.2f, 6, 1.2f});
  b.Prop("MenuCrate1", " ", {-3.5f, 0.75f, -2}, {1.5f, 1.5f, 1.5f}, {0, 20, 0});
  b.Prop("MenuCrate2", " ", {-3.2f, 2.1f, -2.2f}, {1.2f, 1.2f, 1.2f}, {0, 50, 0});
  b.Prop("MenuCrate3", " ", {4, 0.6f, -1}, {1.2f, 1.2f, 1.2f}, {0, -15, 0});
  b.Prop("MenuLamp", " ", {0, 7.5f, -4}, {0.6f, 0.3f, 0.6f});
  // The one light: on the camera's entity, the scene's first and last.
  b.MainCamera("MenuCamera", {0, 3, 9}, -90, -8, 0.0f);
}

}  // namespace scene_builder
