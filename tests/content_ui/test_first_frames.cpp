// Each shipped scene's first settled frame, drawn by the whole program under
// a display and read back: not blank, and the logos, buttons, labels and
// captions where their elements are. An element counts as drawn where the
// picture changes when it is hidden: the frame is taken three times, as
// drawn, with every text hidden, and with every element hidden.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/content_ui/ProgramRun.h"

namespace content {
namespace {

// The three pictures of one moment, with the rectangles of the elements
// asked for (taken while the scene runs).
struct Pictures {
  Picture all, noText, nothing;
  std::map<std::string, Rect> rects;
  bool isPaused = false;
};

struct Wanted {
  std::string name;
  uint32_t group;
};

// Hides every text (and with `elements`, every element) of the scene, for
// the frame about to be drawn.
void HideForThisFrame(bool elements) {
  for (c_UI* ui : SceneElements()) {
    ui->writeMessage = false;
    if (elements) ui->display = false;
  }
}

// Runs `scene` until `settled` holds (checked before each frame), then takes
// the three pictures; `act` runs before each frame until then.
Pictures Take(const std::string& scene, const std::vector<Wanted>& wanted,
              const std::function<bool(int frame)>& settled, const std::function<void(int frame)>& act = nullptr,
              int maxFrames = 600) {
  ProgramRun run(scene);
  Pictures shots;
  int settledAt = 0;
  run.Run(
      [&](Engine& engine, int frame) {
        if (settledAt == 0) {
          if (act) act(frame);
          if (!settled(frame)) return true;
          settledAt = frame;
          for (const Wanted& w : wanted) {
            if (c_UI* ui = ElementNamed(w.name, w.group)) shots.rects[w.name] = ElementRect(EntityOf(ui));
          }
          shots.isPaused = engine.isPaused;
          run.TakePicture();
          return true;
        }
        const int after = frame - settledAt;
        if (after == 1) {
          shots.all = run.picture();
          HideForThisFrame(false);
          run.TakePicture();
        } else if (after == 2) {
          shots.noText = run.picture();
          HideForThisFrame(true);
          run.TakePicture();
        } else {
          shots.nothing = run.picture();
          return false;
        }
        return true;
      },
      maxFrames);
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_GT(settledAt, 0) << scene << " never settled";
  // The picture as drawn, for a person to look at: <scene>.ppm in the
  // test's folder.
  std::ofstream out(scene + ".ppm", std::ios::binary);
  out << "P6\n" << shots.all.w << " " << shots.all.h << "\n255\n";
  out.write(reinterpret_cast<const char*>(shots.all.rgb.data()), static_cast<std::streamsize>(shots.all.rgb.size()));
  return shots;
}

// No slide-in runs (the shown group is in place).
bool NotSliding(int frame) { return frame > 2 && g_s_UI && !g_s_UI->mSliding; }

// The element's quad is drawn: most of its rectangle changes when hidden.
void ExpectQuad(const Pictures& p, const std::string& name) {
  auto it = p.rects.find(name);
  ASSERT_NE(it, p.rects.end()) << name << " is not in the scene";
  const int changed = DifferingPixels(p.noText, p.nothing, it->second);
  EXPECT_GT(changed, SampledPixels(p.noText, it->second) / 2) << name << " is not drawn where its element is";
}

// A button with its label: the quad, and text pixels over it.
void ExpectButton(const Pictures& p, const std::string& action) {
  ExpectQuad(p, action);
  auto it = p.rects.find(action);
  if (it == p.rects.end()) return;
  EXPECT_GT(DifferingPixels(p.all, p.noText, it->second, 60), 15) << "the label of " << action << " is not drawn";
}

TEST(FirstFrames, TheSplashScreenShowsItsFirstLogo) {
  // Taken when the first logo has faded in.
  const Pictures p = Take("splashscreen.txt", {{"OrleskLogo", 0}}, [](int) {
    c_UI* logo = ElementNamed("OrleskLogo", 0);
    return logo && logo->display && logo->mAlpha >= 0.9f;
  });
  EXPECT_TRUE(NotBlank(p.all));
  ExpectQuad(p, "OrleskLogo");
}

TEST(FirstFrames, TheMainMenuShowsItsButtonsWithTheirLabels) {
  const std::vector<std::string> buttons = {"Start", "Options", "HowToPlay", "Credits", "Quit"};
  std::vector<Wanted> wanted;
  for (const std::string& b : buttons) wanted.push_back({b, 1});
  const Pictures p = Take("mainmenu.txt", wanted, NotSliding);
  EXPECT_TRUE(NotBlank(p.all));
  for (const std::string& b : buttons) ExpectButton(p, b);
  // The room behind the menu is lit by the camera's light.
  EXPECT_TRUE(NotBlank(p.nothing));
}

// A cutscene: its room and the first caption along the bottom.
void ExpectCutscene(const std::string& scene) {
  const Pictures p = Take(scene, {}, [](int frame) { return frame >= 3; });
  EXPECT_TRUE(NotBlank(p.nothing)) << scene;
  const Rect captionLine{-0.6f, -0.86f, 0.6f, -0.72f};
  EXPECT_GT(DifferingPixels(p.all, p.noText, captionLine, 60), 30) << scene << ": no caption";
}

TEST(FirstFrames, TheOpeningCutsceneShowsItsRoomAndCaption) { ExpectCutscene("CutsceneAnimation.txt"); }
TEST(FirstFrames, TheElevatorRideShowsItsShaftAndCaption) { ExpectCutscene("ElevatorScene.txt"); }
TEST(FirstFrames, TheEndCutsceneShowsItsRoofAndCaption) { ExpectCutscene("EndCutscene.txt"); }

TEST(FirstFrames, ThePauseScreenOpensOverALevel) {
  const std::vector<std::string> buttons = {"Resume", "Restart", "Options", "HowToPlay", "Quit"};
  std::vector<Wanted> wanted = {{"PausePanel", 2}};
  for (const std::string& b : buttons) wanted.push_back({b, 2});
  const Pictures p = Take(
      "Level1Complete.txt.txt", wanted, [](int frame) { return frame > 6 && g_s_UI && !g_s_UI->mSliding; },
      [](int frame) {
        // P down for one frame once the level runs.
        if (frame == 3) ProgramRun::Press(kKeyP, true);
        if (frame == 4) ProgramRun::Press(kKeyP, false);
      });
  EXPECT_TRUE(p.isPaused);
  EXPECT_TRUE(NotBlank(p.nothing)) << "the level behind the pause screen";
  ExpectQuad(p, "PausePanel");
  for (const std::string& b : buttons) ExpectButton(p, b);
}

}  // namespace
}  // namespace content
