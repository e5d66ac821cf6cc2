#pragma once
// The scene functions of the builder, one source file each in scenes/ (see
// SceneBuilder.h for how to add one).
#include "tools/scene_builder/SceneBuilder.h"

namespace scene_builder {

// Interface files, appended to every scene.
void BuildLoadingScreen(SceneBuilder& b);  // "LoadingScreen.txt"
void BuildInterface(SceneBuilder& b);      // "uitest.txt"

// Scenes of the level list.
void BuildSplashScreen(SceneBuilder& b);        // "splashscreen.txt"
void BuildMainMenu(SceneBuilder& b);            // "mainmenu.txt"
void BuildCutsceneAnimation(SceneBuilder& b);   // "CutsceneAnimation.txt"
void BuildLevel1(SceneBuilder& b);              // "Level1Complete.txt.txt"
void BuildLevel2(SceneBuilder& b);              // "Level2Complete.txt.txt"
void BuildElevatorScene(SceneBuilder& b);       // "ElevatorScene.txt"
void BuildLevel3(SceneBuilder& b);              // "Level3.txt.txt"
void BuildBossLevel(SceneBuilder& b);           // "BossLevel.txt"
void BuildEndCutscene(SceneBuilder& b);         // "EndCutscene.txt"

}  // namespace scene_builder
