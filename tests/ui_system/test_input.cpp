// Input mode, keyboard selection, mouse hover and press, the options knobs,
// the pause key and the level's debug keys, gauge and form icons.
#include "UIFixture.h"

namespace test {
namespace {

using Input = UIFixture;

// The selection is the button whose mHovered is set. With nothing selected, each arrow key picks
// the first displayed button; otherwise Down and Right go forward, Up and Left go back, and both
// ends hold instead of wrapping. From A, Down lands on C, past the hidden button and the element
// that is no button.
TEST_F(Input, KeyboardSelectionMovesAmongDisplayedButtonsOfTheCurrentGroup) {
  c_UI* a = AddButton("A", ui_group::MainMenu, {0.0f, 0.6f, 0.0f});
  c_UI* hidden = AddButton("Hidden", ui_group::MainMenu, {0.0f, 0.3f, 0.0f});
  AddElement("Picture", ui_group::MainMenu);
  c_UI* c = AddButton("C", ui_group::MainMenu, {0.0f, 0.0f, 0.0f});
  c_UI* d = AddButton("D", ui_group::MainMenu, {0.0f, -0.3f, 0.0f});
  c_UI* elsewhere = AddButton("Elsewhere", ui_group::PauseMenu);
  Start("mainmenu.txt");
  Settle();
  // Hidden only after Start, because starting the main menu shows its group.
  hidden->display = false;
  // A null selected means that no button is hovered before the key; expected equals selected where
  // the key has nowhere to go.
  struct Case {
    c_UI* selected;
    int key;
    c_UI* expected;
  };
  const Case cases[] = {
      {nullptr, vk::Down, a}, {nullptr, vk::Up, a},   {nullptr, vk::Right, a}, {nullptr, vk::Left, a},
      {a, vk::Down, c},       {c, vk::Up, a},         {a, vk::Right, c},       {c, vk::Left, a},
      {d, vk::Down, d},       {d, vk::Right, d},      {a, vk::Up, a},          {a, vk::Left, a},
      {d, vk::Up, c},         {c, vk::Down, d},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.selected ? k.selected->mUIName : "none") + " key " + std::to_string(k.key));
    for (c_UI* b : {a, hidden, c, d}) b->mHovered = (b == k.selected);
    // Set to true first, or the check that a key ends mouse mode would prove nothing after the
    // first case.
    ui().mUsingMouse = true;
    Tap(k.key);
    EXPECT_FALSE(ui().mUsingMouse);
    for (c_UI* b : {a, c, d}) EXPECT_EQ(b->mHovered, b == k.expected) << b->mUIName;
    EXPECT_FALSE(hidden->mHovered);
    EXPECT_FALSE(elsewhere->mHovered);
    EXPECT_EQ(k.expected->currIndex, 0u);
  }
}

TEST_F(Input, EnterPressesTheSelectedButtonAndItsReleaseRunsTheAction) {
  AddButton("Start", ui_group::MainMenu, {0.0f, 0.6f, 0.0f});
  Start("mainmenu.txt");
  Settle();
  Tap(vk::Down);
  Release(vk::Down);
  // Return goes down, then stays down for a frame. Neither may run the action, so the scene is
  // still the menu until the key comes up.
  Frame({vk::Return}, {});
  Frame({vk::Return}, {vk::Return});
  EXPECT_EQ(engine.mCurrentScene, "mainmenu.txt");
  Release(vk::Return);
  EXPECT_EQ(engine.mCurrentScene, "CutsceneAnimation.txt");
  EXPECT_FALSE(CursorVisible());
  EXPECT_FALSE(engine.mDisableThirdPersonCam);
}

// The pointer comes from one of two places: window pixels when the game runs alone or is maximised
// on play, and the cursor of the editor's game view otherwise. Several cases put the unused source
// on the other side of the button's edge, so reading the wrong one fails.
TEST_F(Input, ThePointerInGameAloneEditorAndMaximisedPlay) {
  c_UI* button = AddButton("Options", ui_group::MainMenu, {0.5f, 0.5f, 0.0f});
  Entity* owner = EntityOf(button);
  Add<c_Audio>(owner);
  Start("mainmenu.txt");
  Settle();
  struct Case {
    bool gameAlone;
    bool maximizeOnPlay;
    CursorPoint cursor;
    Vector2f gameView;
    bool over;
  };
  // The window is 1000 x 500: pixel (750, 125) is (0.5, 0.5). The height
  // test uses 0.7 of the half height: 0.07.
  const Case cases[] = {
      {true, false, {750, 125}, {-1.0f, -1.0f}, true},
      {true, false, {750, 143}, {0.5f, 0.5f}, false},  // y 0.428
      {true, false, {750, 140}, {-1.0f, -1.0f}, true},  // y 0.44
      {true, false, {801, 125}, {0.5f, 0.5f}, false},
      {false, false, {750, 125}, {0.55f, 0.435f}, true},
      {false, false, {0, 0}, {0.5f, 0.425f}, false},
      {false, true, {750, 125}, {-1.0f, -1.0f}, true},
  };
  // Pixel y 143 gives 1 - 2 * 143 / 500 = 0.428, which is 0.072 below the centre and so just
  // outside the 0.07; y 140 gives 0.44, 0.06 below and inside. In the game view 0.435 is inside by
  // 0.005 and 0.425 outside by as much.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cursor.x) + "," + std::to_string(c.cursor.y) + " alone " +
                 std::to_string(c.gameAlone));
    engine.mIsApplication = c.gameAlone;
    engine.mMaximizeOnPlay = c.maximizeOnPlay;
    input().mGameViewCursor = c.gameView;
    MoveCursor(c.cursor.x + 1, c.cursor.y);
    MoveCursor(c.cursor.x, c.cursor.y);
    sounds.clear();
    Frame();
    EXPECT_TRUE(ui().mUsingMouse);
    EXPECT_EQ(button->mHovered, c.over);
    EXPECT_EQ(button->currIndex, c.over ? 0u : 1u);
    EXPECT_EQ(sounds, c.over ? std::vector<std::string>{"once UI_Hover.wav"} : std::vector<std::string>{});
    // Staying over it plays no second hover sound.
    Frame();
    EXPECT_EQ(sounds.size(), c.over ? 1u : 0u);
    // Leave.
    input().mGameViewCursor = Vector2f{-1.0f, -1.0f};
    // Both sources are moved off the button, since which one counts depends on the case. The
    // button must be left before the next case, or entering it again would not play the sound.
    MoveCursor(0, 499);
    Frame();
    EXPECT_FALSE(button->mHovered);
  }
  // A window of no size leaves the pointer where it was.
  engine.mIsApplication = true;
  MoveCursor(750, 125);
  Frame();
  ASSERT_TRUE(button->mHovered);
  // With no width a pixel cannot be turned into a position, so the last one, 0.5 from pixel 750,
  // has to remain.
  WindowWidth = 0;
  MoveCursor(0, 0);
  Frame();
  EXPECT_TRUE(button->mHovered);
  EXPECT_FLOAT_EQ(ui().mMouse.x, 0.5f);
}

// A knob runs from x 0.08 to 0.52, a track of 0.44, in steps of 0.011 per frame held. The setting
// is computed from the position before the step, so it lags the knob by one frame: the first
// volume comes from 0.5 although the knob then stands at 0.511.
TEST_F(Input, SliderKnobsStopAtBothEndsAndTheirValueFollowsThePositionBeforeTheStep) {
  c_Camera* camera = AddMainCamera();
  c_UI* volume = AddElement("VolumeSliderKnob", ui_group::Options, 0, {0.5f, 0.11f, 1.0f});
  c_UI* gamma = AddElement("GammaCorrectionSliderKnob", ui_group::Options, 0, {0.09f, -0.4f, 1.0f});
  c_UI* sensitivity = AddElement("MouseSensitivityKnob", ui_group::Options, 0, {0.3f, 0.37f, 1.0f});
  c_UI* full = AddElement("FullscreenKnob", ui_group::Options, 0, {0.28f, -0.15f, 1.0f});
  c_UI* highlight = AddElement("OptionsHighlight", ui_group::Options, 0, {0.0f, -0.7f, 0.0f});
  Start("BossLevel.txt");
  ui().ShowOptions(true);
  Settle();
  ASSERT_EQ(ui().mCurrentGroup, ui_group::Options);

  // Row 1: volume, Right held from 0.5.
  ui().mOptionsIndex = 1;
  // From 0.5 the knob goes to 0.511, then would reach 0.522 and is stopped at 0.52, where it stays
  // for the last two frames.
  for (int i = 0; i < 4; ++i) Frame({vk::Right}, {vk::Right});
  ExpectAt(volume, 0.52f, 0.11f, 1.0f);
  ASSERT_EQ(volumes.size(), 4u);
  EXPECT_NEAR(volumes[0], 1.5f * (0.5f - 0.08f) / 0.44f, 1e-5f);
  EXPECT_NEAR(volumes[1], 1.5f * (0.511f - 0.08f) / 0.44f, 1e-5f);
  EXPECT_NEAR(volumes[2], 1.5f, 1e-5f);  // one step after the knob reached the end
  EXPECT_NEAR(volumes[3], 1.5f, 1e-5f);

  // Row 3: gamma, Left held from 0.09.
  ui().mOptionsIndex = 3;
  Frame({vk::Left}, {});
  Frame({vk::Left}, {vk::Left});
  Frame({vk::Left}, {vk::Left});
  // The first step from 0.09 would give 0.079 and stops at 0.08. The following frames then read
  // 0.08, the zero end of the track.
  ExpectAt(gamma, 0.08f, -0.4f, 1.0f);
  EXPECT_NEAR(LightOf(camera)->gammaValue, 0.0f, 1e-5f);

  // Row 0: sensitivity.
  ui().mOptionsIndex = 0;
  Tap(vk::Right);
  // Sensitivity runs from 0.1 to 1.0 over the track: 0.3 gives 0.9 * 0.22 / 0.44 + 0.1 = 0.55.
  EXPECT_NEAR(camera->MouseSensitivity, 0.9f * (0.3f - 0.08f) / 0.44f + 0.1f, 1e-5f);
  ExpectAt(sensitivity, 0.311f, 0.37f, 1.0f);

  // Row 2: full screen.
  ui().mOptionsIndex = 2;
  Tap(vk::Right);
  ExpectAt(full, 0.32f, -0.15f, 1.0f);
  EXPECT_TRUE(engine.mIsFullScreen);
  Tap(vk::Left);
  ExpectAt(full, 0.28f, -0.15f, 1.0f);
  EXPECT_FALSE(engine.mIsFullScreen);

  // Up and Down move the highlight between the rows.
  ui().mOptionsIndex = 4;
  Tap(vk::Up);
  EXPECT_EQ(ui().mOptionsIndex, 3);
  ExpectAt(highlight, 0.0f, -0.4f, 0.0f);
  // More presses than there are rows: from 3, Up stops at 0, and Down then stops at 4, the back
  // row.
  for (int i = 0; i < 5; ++i) Tap(vk::Up);
  EXPECT_EQ(ui().mOptionsIndex, 0);
  for (int i = 0; i < 6; ++i) Tap(vk::Down);
  EXPECT_EQ(ui().mOptionsIndex, 4);
  ExpectAt(highlight, 0.0f, -0.7f, 0.0f);
}

TEST_F(Input, KnobsWithoutAMainCameraOrItsLightChangeNothingElse) {
  c_UI* gamma = AddElement("GammaCorrectionSliderKnob", ui_group::Options, 0, {0.3f, -0.4f, 1.0f});
  AddElement("MouseSensitivityKnob", ui_group::Options, 0, {0.3f, 0.37f, 1.0f});
  Start("BossLevel.txt");
  ui().ShowOptions(true);
  Settle();
  ui().mOptionsIndex = 3;
  Tap(vk::Right);
  ExpectAt(gamma, 0.311f, -0.4f, 1.0f);
  ui().mOptionsIndex = 0;
  Tap(vk::Right);

  c_Camera* camera = AddMainCamera(false);
  ui().mOptionsIndex = 3;
  Tap(vk::Right);
  ui().mOptionsIndex = 0;
  Tap(vk::Right);
  // The knob already moved to 0.311 while no camera existed, and this press reads that: 0.9 *
  // 0.231 / 0.44 + 0.1 = 0.5725.
  EXPECT_NEAR(camera->MouseSensitivity, 0.9f * (0.311f - 0.08f) / 0.44f + 0.1f, 1e-5f);
}

TEST_F(Input, EnterOnTheBackRowLeavesTheOptionsForTheScreenBelow) {
  c_UI* resume = AddButton("Resume", ui_group::PauseMenu, {0.0f, 0.3f, 0.0f});
  c_UI* start = AddButton("Start", ui_group::MainMenu, {0.0f, 0.3f, 0.0f});
  c_UI* knob = AddElement("VolumeSliderKnob", ui_group::Options, 0, {0.3f, 0.11f, 1.0f});
  for (const char* scene : {"BossLevel.txt", "mainmenu.txt"}) {
    SCOPED_TRACE(scene);
    Start(scene);
    // The level's pass leaves the game paused, so this is cleared for the menu's pass.
    engine.isPaused = false;
    ui().ShowOptions(true);
    ui().mOptionsIndex = 4;
    Tap(vk::Return);
    EXPECT_FALSE(knob->display);
    const bool level = std::string(scene) == "BossLevel.txt";
    EXPECT_EQ(resume->display, level);
    EXPECT_EQ(start->display, !level);
    EXPECT_EQ(engine.isPaused, level);
    EXPECT_EQ(ui().mCurrentGroup, level ? ui_group::PauseMenu : ui_group::MainMenu);
  }
}

TEST_F(Input, PauseKeysToggleThePauseMenuUnlessAScreenThatOwnsThemIsUp) {
  c_UI* resume = AddButton("Resume", ui_group::PauseMenu, {0.0f, 0.3f, 0.0f});
  c_UI* cleared = AddElement("LevelCleared", ui_group::LevelCleared);
  c_UI* anyKey = AddElement("PressAnyKeyTextYDM", ui_group::InGame);
  Start("BossLevel.txt");
  for (int key : {vk::P, vk::Escape}) {
    SCOPED_TRACE(key);
    Tap(key);
    EXPECT_TRUE(engine.isPaused);
    EXPECT_TRUE(resume->display);
    EXPECT_TRUE(engine.mDisableThirdPersonCam);
    EXPECT_TRUE(CursorVisible());
    EXPECT_EQ(sounds.back(), "pause");
    Tap(key);
    EXPECT_FALSE(engine.isPaused);
    EXPECT_FALSE(resume->display);
    EXPECT_EQ(sounds.back(), "resume");
    // While the cleared screen or the any-key prompt is displayed, neither key may pause. Each is
    // hidden again afterwards, so that the next blocker is tested on its own.
    for (c_UI* blocker : {cleared, anyKey}) {
      blocker->display = true;
      Tap(key);
      EXPECT_FALSE(engine.isPaused);
      EXPECT_FALSE(resume->display);
      blocker->display = false;
    }
  }
  // Outside play the keys do nothing.
  engine.isPlaying = false;
  Tap(vk::P);
  EXPECT_FALSE(engine.isPaused);
}

TEST_F(Input, DebugKeysActOnThePlayerWhileNotPaused) {
  c_Logic* player = AddPlayer();
  Start("BossLevel.txt");
  player->mShadowEnergy = 90.0f;
  Tap(vk::F6);
  EXPECT_EQ(player->mShadowEnergy, 115.0f);  // no cap
  Tap(vk::F6);
  EXPECT_EQ(player->mShadowEnergy, 115.0f);
  Tap(vk::Key8);
  EXPECT_EQ(player->mHealth, 0);
  player->mHealth = 100;
  engine.isPaused = true;
  Tap(vk::Key8);
  EXPECT_EQ(player->mHealth, 100);
  engine.isPaused = false;

  // '9' clears the level in the editor and in the game alone.
  AddElement("LevelCleared", ui_group::LevelCleared);
  // Elements are sorted into groups at scene start, so the one just added needs a new start to be
  // found.
  Start("BossLevel.txt");
  engine.mIsApplication = true;
  Tap(vk::Key9);
  EXPECT_TRUE(ui().mLevelCleared);
  EXPECT_TRUE(engine.isPaused);
}

TEST_F(Input, TheGaugeShowsOnlyWhenAllFourPartsExist) {
  std::vector<c_UI*> parts;
  for (const char* name : {"ShadowGauge", "ShadowGaugeBack", "ShadowGaugeTop"}) {
    parts.push_back(AddElement(name, ui_group::InGame));
  }
  Start("BossLevel.txt");
  Frame();
  for (c_UI* part : parts) EXPECT_FALSE(part->display);
  parts.push_back(AddElement("ShadowGaugeFront", ui_group::InGame));
  // Started again so that the fourth part joins its group and the gauge is complete.
  Start("BossLevel.txt");
  Frame();
  for (c_UI* part : parts) EXPECT_TRUE(part->display);
}

// Stretching starts its clip at frames 0, 3 and 13 but not at 15, 16 or 21, and being hidden does
// not hold it back, as the first case shows. Swimming starts at 2 and 20 while shown, but not at
// 14, nor while hidden at 0. In light edit mode the stretching call ends in 15 instead of 14.
TEST_F(Input, FormIconsOutOfShadowStartTheirClips) {
  c_Logic* player = AddPlayer();
  c_UI* stretch = AddElement("StretchingIcon", ui_group::InGame);
  c_UI* swim = AddElement("SwimmingIcon", ui_group::InGame);
  g_s_Graphics->noShadows = true;  // nothing stands in shadow
  Start("BossLevel.txt");
  struct Case {
    bool lightEdit;
    bool stretchShown;
    uint32_t stretchFrame;
    bool swimShown;
    uint32_t swimFrame;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {false, false, 0, false, 0, {"show StretchingIcon 1 14"}},
      {false, true, 15, false, 0, {}},
      {false, true, 13, false, 0, {"show StretchingIcon 1 14"}},
      {false, false, 0, true, 2, {"show StretchingIcon 1 14", "show SwimmingIcon 1 19"}},
      {false, false, 16, true, 14, {}},
      {true, true, 3, false, 0, {"show StretchingIcon 1 15"}},
      {true, true, 21, true, 20, {"show SwimmingIcon 1 19"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.calls));
    g_s_Graphics->lightEditMode = c.lightEdit;
    stretch->display = c.stretchShown;
    stretch->currIndex = c.stretchFrame;
    swim->display = c.swimShown;
    swim->currIndex = c.swimFrame;
    ui().calls.clear();
    Frame();
    EXPECT_EQ(ui().calls, c.calls);
  }
  // No energy: no icons.
  player->mShadowEnergy = 0.0f;
  stretch->display = false;
  ui().calls.clear();
  Frame();
  EXPECT_TRUE(ui().calls.empty());
}

}  // namespace
}  // namespace test
