/*
 * Pairs each output file name with its kind and the function that fills it, in one table that also
 * gives main() the list of paths it prints after a successful run.
 */
#include "tools/scene_builder/Scenes.h"

namespace scene_builder {

const std::vector<SceneEntry>& AllScenes() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Doubled extensions such as "Level1Complete.txt.txt" are the literal file names.
  static const std::vector<SceneEntry> scenes = {
      {"LoadingScreen.txt", SceneFile::Interface, BuildLoadingScreen},
      {"uitest.txt", SceneFile::Interface, BuildInterface},
      {"splashscreen.txt", SceneFile::Level, BuildSplashScreen},
      {"mainmenu.txt", SceneFile::Level, BuildMainMenu},
      {"CutsceneAnimation.txt", SceneFile::Level, BuildCutsceneAnimation},
      {"Level1Complete.txt.txt", SceneFile::Level, BuildLevel1},
      {"Level2Complete.txt.txt", SceneFile::Level, BuildLevel2},
      {"ElevatorScene.txt", SceneFile::Level, BuildElevatorScene},
      {"Level3.txt.txt", SceneFile::Level, BuildLevel3},
      {"BossLevel.txt", SceneFile::Level, BuildBossLevel},
      {"EndCutscene.txt", SceneFile::Level, BuildEndCutscene},
  };
  return scenes;
}

}  // namespace scene_builder
