// The game tried as a new user would: started alone on the splash screen, it
// shows the three logos one after another, then the main menu; "Start"
// (chosen with the arrow keys and Enter) leads into the opening cutscene,
// whose end leads into the first level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/content_ui/ProgramRun.h"

namespace content {
namespace {

TEST(ProgramFlow, SplashLogosThenTheMenuThenStartRunsThroughTheCutscene) {
  ProgramRun run("splashscreen.txt");
  std::vector<std::string> scenes;   // in the order they ran
  std::vector<std::string> logos;    // in the order they were seen fully shown
  Picture logoPicture;
  bool logoPictureTaken = false;
  bool wantLogoPicture = false;
  int menuSince = 0;
  bool startShown = false;
  run.Run(
      [&](Engine& engine, int frame) {
        if (wantLogoPicture) {
          logoPicture = run.picture();
          wantLogoPicture = false;
        }
        if (scenes.empty() || scenes.back() != engine.mCurrentScene) scenes.push_back(engine.mCurrentScene);
        const std::string& scene = engine.mCurrentScene;
        if (scene == "splashscreen.txt") {
          for (const char* name : {"OrleskLogo", "FMODLogo", "TarrowindLogo"}) {
            c_UI* logo = ElementNamed(name, 0);
            if (logo && logo->display && logo->mAlpha >= 0.9f && (logos.empty() || logos.back() != name)) {
              logos.push_back(name);
              if (!logoPictureTaken) {
                logoPictureTaken = wantLogoPicture = true;
                run.TakePicture();
              }
            }
          }
        } else if (scene == "mainmenu.txt") {
          if (menuSince == 0) menuSince = frame;
          c_UI* start = ElementNamed("Start", 1);
          startShown = startShown || (start && start->display);
          // Once the menu is in place: Down selects the first button, Enter
          // presses it.
          const int t = frame - menuSince;
          if (t == 30) ProgramRun::Press(kKeyDown, true);
          if (t == 31) ProgramRun::Press(kKeyDown, false);
          if (t == 33) ProgramRun::Press(kKeyEnter, true);
          if (t == 34) ProgramRun::Press(kKeyEnter, false);
        } else if (scene == "Level1Complete.txt.txt") {
          return false;
        }
        return true;
      },
      2000);
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(logos, (std::vector<std::string>{"OrleskLogo", "FMODLogo", "TarrowindLogo"}));
  EXPECT_TRUE(startShown);
  EXPECT_EQ(scenes, (std::vector<std::string>{"splashscreen.txt", "mainmenu.txt", "CutsceneAnimation.txt",
                                              "Level1Complete.txt.txt"}));
  // The first logo as the user saw it.
  EXPECT_TRUE(NotBlank(logoPicture));
}

}  // namespace
}  // namespace content
