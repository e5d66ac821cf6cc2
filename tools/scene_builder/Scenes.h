#pragma once
// The scene functions of the builder, one source file each in scenes/ (see
// SceneBuilder.h for how to add one).
#include "tools/scene_builder/SceneBuilder.h"

namespace scene_builder {

// Interface files, appended to every scene.
void BuildLoadingScreen(SceneBuilder& b);  // "LoadingScreen.txt"
void BuildInterface(SceneBuilder& b);      // "uitest.txt"

// The run tutorial of the first level: the prompt "TutorialRunPrompt" (in
// the in-game group, shown where the other prompts are) with a trigger box
// of `size` centred on `spot` in the world. It belongs to the first level
// alone ("Level1Complete.txt.txt", the only scene whose rules run it), so a
// box that ray casts meet stands in no other scene.
void RunTutorialPrompt(SceneBuilder& b, const Vector3f& spot, const Vector3f& size);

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
