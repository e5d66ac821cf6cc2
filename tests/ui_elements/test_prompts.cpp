// Prompt clips, their textures by input mode, and the sprite animation.
#include <cmath>
#include <limits>

#include "tests/ui_elements/ElementsFixture.h"

namespace test {
namespace {

// Drives prompts through ShowInGameUI, which starts a clip by number, and AdvanceSpriteAnimation,
// which moves the sprite cell on from the gathered frame time. The tests follow a clip from its
// start to its end, then feed it late frames, useless rates and huge timers, and finally look at
// what a start changes: texture, cells and visibility. Time is controlled by writing the element's
// timer or the engine's frame length, so nothing here waits for a clock. Starting a clip leaves
// the frame timer alone, so a test that needs a certain timer value writes it itself.
class Prompts : public ElementsFixture {
 protected:
  // One animation call with a cell's worth of time gathered.
  void Step(c_UI* element) {
    // The timer is overwritten, not added to, so time left from an earlier step cannot build up
    // into a second cell.
    element->mFrameTimer = element->mAnimationRate;
    ui().AdvanceSpriteAnimation(element);
  }
  std::string LogText() const { return engine.mLogText; }
};

TEST_F(Prompts, ClipsAnimateLoopHoldHideAndChain) {
  struct Case {
    int clip;
    int steps;
    std::vector<int> cells;  // after each step; -1 once hidden
  };
  const Case cases[] = {
      {3, 6, {35, 36, 34, 35, 36, 34}},          // looping
      {6, 2, {11, 11}},                          // single cell: no animation
      {1, 8, {12, 13, 14, 15, 16, 17, 18, -1}},  // hidden at the end
      {0, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11}},  // held on the last cell
      {2, 9, {20, 21, 22, 23, 24, 25, 26, 34, 35}},      // chained to clip 3 without a pause
  };
  c_UI* prompt = AddElement("Prompt", 2);
  for (const Case& c : cases) {
    // All rows share one prompt, so a start has to undo the end of the row before: clip 0 begins
    // while the prompt is still hidden by clip 1.
    ui().ShowInGameUI("Prompt", true, c.clip);
    std::vector<int> cells;
    for (int i = 0; i < c.steps; ++i) {
      Step(prompt);
      cells.push_back(prompt->display ? static_cast<int>(prompt->currIndex) : -1);
    }
    EXPECT_EQ(cells, c.cells) << "clip " << c.clip;
  }
}

TEST_F(Prompts, LateFramesSkipCellsAndNoRateStepsEveryFrame) {
  c_UI* prompt = AddElement("Prompt", 2);
  ui().ShowInGameUI("Prompt", true, 0);
  engine.timer.dt = 0.05f;
  std::vector<uint32_t> cells;
  for (int i = 0; i < 8; ++i) {
    ui().AdvanceSpriteAnimation(prompt);
    cells.push_back(prompt->currIndex);
  }
  // Every second call moves three cells: 0, 3, 6, 9. Another three would give 12, past the end of
  // clip 0, so the last value is held at 11.
  EXPECT_EQ(cells, (std::vector<uint32_t>{0, 3, 3, 6, 6, 9, 9, 11}));

  // Zero, negative and NaN rates cannot measure out time. Each call then moves exactly one cell,
  // although the frame length is still 0.05.
  for (float rate : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    ui().ShowInGameUI("Prompt", true, 12);  // cells 0 to 3, looping
    prompt->mAnimationRate = rate;
    cells.clear();
    for (int i = 0; i < 5; ++i) {
      ui().AdvanceSpriteAnimation(prompt);
      cells.push_back(prompt->currIndex);
    }
    EXPECT_EQ(cells, (std::vector<uint32_t>{1, 2, 3, 0, 1})) << rate;
  }
}

TEST_F(Prompts, HugeFrameTimersStayWithinTheClip) {
  c_UI* prompt = AddElement("Prompt", 2);
  // Dividing times this large by a cell's duration gives a count that no integer type can hold, so
  // the limit has to apply before any conversion to an integer.
  for (float timer : {1e30f, std::numeric_limits<float>::infinity()}) {
    for (int clip : {12, 1}) {
      ui().ShowInGameUI("Prompt", true, clip);
      prompt->mFrameTimer = timer;
      ui().AdvanceSpriteAnimation(prompt);
      // Only the bounds are checked, for a looping clip (12) and for one that hides at its end
      // (1); which cell it lands on is left open.
      EXPECT_GE(prompt->currIndex, prompt->mStartFrame) << clip;
      EXPECT_LE(prompt->currIndex, prompt->mEndFrame) << clip;
    }
  }
}

TEST_F(Prompts, TextureFollowsTheInputModeWhenThePromptStarts) {
  struct Case {
    int clip;
    bool mouse;
    const char* texture;
  };
  const char* kept = "Assets/Textures/Own.dds";
  // Each texture pair has two rows, one per input mode, on different clips of its run, such as 0
  // and 6. The controller file names follow no single pattern, so they are spelled out in full.
  const Case cases[] = {
      {0, true, "Assets/Textures/ShadowAbsorptionPrompt.dds"},
      {6, false, "Assets/Textures/ShadowAbsorptionPromptForController.dds"},
      {7, true, "Assets/Textures/LightSwitchPrompt.dds"},
      {10, false, "Assets/Textures/LightSwitchPromptForController.dds"},
      {11, true, "Assets/Textures/LightDirectionPrompt.dds"},
      {13, false, "Assets/Textures/LightDirectionPromptController.dds"},
      {14, true, kept},
      {22, false, kept},
      {23, true, "Assets/Textures/DoorSwitchPrompt.dds"},
      {24, false, "Assets/Textures/DoorSwitchPromptForController.dds"},
      {25, true, kept},
      {27, true, "Assets/Textures/TutorialForSwim.dds"},
      {29, false, "Assets/Textures/TutorialForSwimController.dds"},
      {30, true, "Assets/Textures/TutorialForStretch.dds"},
      {32, false, "Assets/Textures/TutorialForStretchController.dds"},
      {33, false, kept},
  };
  c_UI* prompt = AddElement("Prompt", 2);
  for (const Case& c : cases) {
    // Put back before each row; otherwise a texture left by the previous row would make the rows
    // that expect no change fail.
    prompt->spriteSheetTextureName = kept;
    ui().mUsingMouse = c.mouse;
    ui().ShowInGameUI("Prompt", true, c.clip);
    EXPECT_EQ(prompt->spriteSheetTextureName, c.texture) << c.clip;
  }

  // A change of mode shows only at the next start; the frame timer stays.
  ui().mUsingMouse = true;
  ui().ShowInGameUI("Prompt", true, 7);
  prompt->mFrameTimer = 0.01f;
  // Equal positions mean the mouse has not moved, so the Enter press alone decides the input mode
  // in this frame.
  input().mCursorNow = CursorPoint{0, 0};
  input().mCursorBefore = input().mCursorNow;
  Frame({vk::Return}, {});
  ASSERT_FALSE(ui().mUsingMouse);
  EXPECT_EQ(prompt->spriteSheetTextureName, "Assets/Textures/LightSwitchPrompt.dds");
  prompt->mFrameTimer = 0.0125f;
  // A start with show set to false still prepares the clip: texture, first cell 9 and last cell 18
  // are set, and only the display stays off.
  ui().ShowInGameUI("Prompt", false, 8);
  EXPECT_EQ(prompt->spriteSheetTextureName, "Assets/Textures/LightSwitchPromptForController.dds");
  EXPECT_EQ(prompt->mFrameTimer, 0.0125f);
  EXPECT_FALSE(prompt->display);
  EXPECT_EQ(prompt->currIndex, 9u);
  EXPECT_EQ(prompt->mEndFrame, 18u);
}

TEST_F(Prompts, UnknownNamesAreLoggedEveryTimeAndClipsOutsideTheTableChangeNothing) {
  ui().ShowInGameUI("No%sSuch", true, 0);
  ui().ShowInGameUI("No%sSuch", true, 0);
  EXPECT_EQ(LogText(), "Displaying No%sSuch, no such UI!\nDisplaying No%sSuch, no such UI!\n");

  c_UI* prompt = AddElement("Prompt", 2);
  // Leaves a known state, hidden on cell 34, so that a refused clip shows up as no change even
  // though the calls below ask for the prompt to be shown.
  ui().ShowInGameUI("Prompt", false, 3);
  const std::string before = prompt->spriteSheetTextureName;
  for (int clip : {-1, 36, 1000}) {
    ui().ShowInGameUI("Prompt", true, clip);
    EXPECT_FALSE(prompt->display) << clip;
    EXPECT_EQ(prompt->currIndex, 34u) << clip;
    EXPECT_EQ(prompt->spriteSheetTextureName, before) << clip;
  }
  // Elements of other groups are not prompts.
  c_UI* menu = AddElement("Menu", 2);
  // The name matches but the group is no longer 2, so the lookup misses and logs the same line as
  // for an unknown name.
  menu->mUIGroup = 1;
  Regroup();
  engine.ClearLog();
  ui().ShowInGameUI("Menu", true, 0);
  EXPECT_FALSE(menu->display);
  EXPECT_EQ(LogText(), "Displaying Menu, no such UI!\n");
}

}  // namespace
}  // namespace test
