#include "tools/scene_builder/Scenes.h"

namespace scene_builder {

const std::vector<SceneEntry>& AllScenes() {
  static const std::vector<SceneEntry> scenes = {
      {"LoadingScreen.txt", SceneFile::Interface, BuildLoadingScreen},
      {"uitest.txt", SceneFile::Interface, BuildInterface},
      {"splashscreen.txt", SceneFile::Level, BuildSplashScreen},
      {"mainmenu.txt", SceneFile::Level, BuildMainMenu},
      {"CutsceneAnimation.txt", SceneFile::Level, BuildCutsceneAnimation},
      {"Level1Complete.txt.txt", SceneFile::Level, BuildLevel1Placeholder},
      {"ElevatorScene.txt", SceneFile::Level, BuildElevatorScene},
      {"Level3.txt.txt", SceneFile::Level, BuildLevel3Placeholder},
      {"EndCutscene.txt", SceneFile::Level, BuildEndCutscene},
  };
  return scenes;
}

}  // namespace scene_builder
