// "LoadingScreen.txt": the two elements a level load draws while it reads.
#include "Engine/UI/c_UI.h"
#include "tools/scene_builder/Scenes.h"

namespace scene_builder {

void BuildLoadingScreen(SceneBuilder& b) {
  // The backdrop over the whole window, shown in every load but the splash
  // screen's and the main menu's.
  b.Element("UILoadingIcon2", "LoadingIcon2", 0, 0, {0, 0, 0}, {1, 1, 1}, "LoadingBackground.dds");
  // The turning icon: the load steps it through cells 0 to mEndFrame.
  c_UI& icon = b.Element("UILoadingIcon", "LoadingIcon", 0, 0, {0.9f, -0.85f, 0}, {0.05f, 0.0889f, 1},
                         "LoadingIcon.dds", 2, 4);
  b.Set(icon, "mEndFrame", uint32_t{7});
}

}  // namespace scene_builder
