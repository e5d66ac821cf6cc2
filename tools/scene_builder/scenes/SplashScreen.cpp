// "splashscreen.txt": the first scene of the game. The three logos of the
// interface file fade in and out over a dark stage; the splash music is the
// interface system's. Only a camera: nothing of the world shows.
#include "tools/scene_builder/Scenes.h"

namespace scene_builder {

void BuildSplashScreen(SceneBuilder& b) { b.MainCamera("SplashCamera", {0, 2, 10}, -90, 0, 0.0f); }

}  // namespace scene_builder
