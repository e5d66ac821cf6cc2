// Scene start, the splash logos, the main menu's music and light, and the
// slide-in of a shown group.
#include "UIFixture.h"

namespace test {
namespace {

using Screens = UIFixture;

TEST_F(Screens, SceneStartGroupsElementsAndMakesSheetsOnlyForTexturesWithout) {
  SpriteSheet fromFile;
  fromFile.numOfRow = 1;
  fromFile.numOfCol = 4;
  fromFile.spriteSheetTextureName = "Assets/Textures/FromFile.dds";
  StoreSpriteSheet(fromFile);

  c_UI* a = AddElement("A", ui_group::InGame);
  a->spriteSheetTextureName = "Assets/Textures/FromFile.dds";
  a->numOfRow = 2;
  a->numOfCol = 2;
  c_UI* b = AddElement("B", ui_group::InGame);
  b->spriteSheetTextureName = "Assets/Textures/Grid.dds";
  b->numOfRow = 2;
  b->numOfCol = 3;
  // A second element of the same texture keeps the first one's grid.
  c_UI* c = AddElement("C", ui_group::PauseMenu);
  c->spriteSheetTextureName = "Assets/Textures/Grid.dds";
  c->numOfRow = 5;
  c->numOfCol = 5;
  ui().mLevelCleared = true;
  Start("BossLevel.txt");

  const SpriteSheet& file = g_s_Graphics->spriteSheets.at("Assets/Textures/FromFile.dds");
  EXPECT_EQ(file.numOfRow, 1u);
  EXPECT_EQ(file.numOfCol, 4u);
  const SpriteSheet& grid = g_s_Graphics->spriteSheets.at("Assets/Textures/Grid.dds");
  EXPECT_EQ(grid.numOfRow, 2u);
  EXPECT_EQ(grid.numOfCol, 3u);
  EXPECT_EQ(grid.cellBuffers.size(), 6u);

  ASSERT_EQ(ui().mGroups[ui_group::InGame].size(), 2u);
  EXPECT_EQ(ui().mGroups[ui_group::InGame][0].Get(), EntityOf(a));
  EXPECT_EQ(ui().mGroups[ui_group::InGame][1].Get(), EntityOf(b));
  EXPECT_EQ(ui().mGroups[ui_group::PauseMenu].size(), 1u);
  EXPECT_FALSE(ui().mLevelCleared);
  EXPECT_EQ(ui().GetInGameUIByName("B"), b);
  EXPECT_EQ(ui().GetInGameUIByName("C"), nullptr);  // not in group 3
  // A level in play hides the cursor; the editor's stopped level shows it.
  EXPECT_FALSE(CursorVisible());
  engine.isPlaying = false;
  Start("BossLevel.txt");
  EXPECT_TRUE(CursorVisible());
}

TEST_F(Screens, MainMenuStartsWithItsGroupShownAndTheTitleMusicOncePerVisit) {
  c_UI* start = AddButton("Start", ui_group::MainMenu, {0.0f, 0.4f, 0.0f});
  c_UI* other = AddElement("PauseThing", ui_group::PauseMenu);
  other->display = true;
  Start("mainmenu.txt");
  EXPECT_TRUE(start->display);
  EXPECT_FALSE(other->display);
  EXPECT_EQ(ui().mCurrentGroup, ui_group::MainMenu);
  EXPECT_TRUE(CursorVisible());
  Frame();
  Frame();
  EXPECT_EQ(sounds, std::vector<std::string>{"loop UI_TitleScreen.wav"});
  EXPECT_TRUE(engine.mDisableThirdPersonCam);

  // Outside play the music is pending again; the next play frame plays it.
  engine.isPlaying = false;
  Frame();
  engine.isPlaying = true;
  Frame();
  EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(Screens, TheMenuLightStepsPerFrameAndHoldsWholeSeconds) {
  c_Camera* camera = AddMainCamera();
  ui().mRandomInt = [](int a, int b) {
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 5);
    return 2;
  };
  Start("mainmenu.txt");
  int frames = 0;
  while (!ui().mMenuLightHolding && frames < 100) {
    Frame({}, {}, 0.5f);
    ++frames;
  }
  // 0.1 per frame whatever the frame time: ten frames from dark to full.
  EXPECT_EQ(frames, 10);
  EXPECT_NEAR(LightOf(camera)->intensity, 1.0f, 1e-5f);
  EXPECT_EQ(ui().mMenuLightHoldLength, 2.0f);
  for (int i = 0; i < 4; ++i) Frame({}, {}, 0.5f);
  EXPECT_FALSE(ui().mMenuLightHolding);
  Frame({}, {}, 0.5f);
  EXPECT_NEAR(LightOf(camera)->intensity, 0.9f, 1e-5f);
}

// The three logos with their fade length of 1 s.
class Splash : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    for (const char* name : {"OrleskLogo", "FMODLogo", "TarrowindLogo"}) {
      logos.push_back(AddElement(name, 0));
      logos.back()->mSliderEndTime = 1.0f;
    }
    loading = AddElement("LoadingIcon", 0);
    loading->display = true;
    Start("splashscreen.txt");
  }
  std::vector<c_UI*> logos;
  c_UI* loading = nullptr;
};

TEST_F(Splash, ALogoFadesInHoldsAboutOneSecondThenFadesOut) {
  EXPECT_TRUE(logos[0]->display);
  EXPECT_EQ(logos[0]->mAlpha, 0.0f);
  EXPECT_FALSE(loading->display);
  const float dt = 0.125f;
  Frame({}, {}, dt);
  EXPECT_FLOAT_EQ(logos[0]->mAlpha, 0.25f);
  EXPECT_EQ(sounds, std::vector<std::string>{"loop SplashScreen.wav"});
  for (int i = 0; i < 3; ++i) Frame({}, {}, dt);
  EXPECT_FLOAT_EQ(logos[0]->mAlpha, 1.0f);
  // Held: the time stands still while the hold timer passes 1 s.
  for (int i = 0; i < 9; ++i) Frame({}, {}, dt);
  EXPECT_FLOAT_EQ(logos[0]->mAlpha, 1.0f);
  EXPECT_FLOAT_EQ(logos[0]->mSliderCurrTime, 0.5f);
  Frame({}, {}, dt);
  EXPECT_TRUE(ui().mSplashFadingOut);
  EXPECT_NEAR(logos[0]->mAlpha, 0.98f, 1e-5f);
  for (int i = 0; i < 3; ++i) Frame({}, {}, dt);
  EXPECT_NEAR(logos[0]->mAlpha, 0.23f, 1e-5f);
  EXPECT_TRUE(logos[0]->display);
  Frame({}, {}, dt);
  EXPECT_FALSE(logos[0]->display);
  EXPECT_TRUE(logos[1]->display);
  EXPECT_EQ(logos[1]->mAlpha, 0.0f);
  EXPECT_FALSE(ui().mSplashFadingOut);
  EXPECT_EQ(ui().mSplashHoldTimer, 0.0f);
  // The next logo runs its own full fade.
  Frame({}, {}, dt);
  EXPECT_FLOAT_EQ(logos[1]->mAlpha, 0.25f);
  EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(Splash, EachSkipKeyEndsTheCurrentLogoAndTheThirdOpensTheMainMenu) {
  const int keys[][3] = {{vk::Space, vk::Return, vk::Escape}, {vk::LButton, vk::Space, vk::Return}};
  for (const auto& round : keys) {
    Start("splashscreen.txt");
    ui().mTitleMusicPending = false;
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(round[i]);
      EXPECT_TRUE(logos[i]->display);
      Frame({}, {}, 0.125f);
      Tap(round[i], 0.125f);
      EXPECT_FALSE(logos[i]->display);
      if (i < 2) {
        EXPECT_TRUE(logos[i + 1]->display);
        EXPECT_EQ(engine.mCurrentScene, "splashscreen.txt");
      }
    }
    EXPECT_EQ(engine.mCurrentScene, "mainmenu.txt");
    EXPECT_TRUE(factory().mSceneChange);
    EXPECT_TRUE(ui().mTitleMusicPending);
    for (c_UI* logo : logos) {
      EXPECT_FALSE(logo->display);
      EXPECT_EQ(logo->mAlpha, 0.0f);
    }
    for (c_UI* logo : logos) logo->mSliderCurrTime = 0.0f;
    factory().mSceneChange = false;
  }
}

TEST_F(Splash, NothingRunsOutsidePlay) {
  engine.isPlaying = false;
  for (int i = 0; i < 10; ++i) Tap(vk::Space, 0.125f);
  EXPECT_TRUE(logos[0]->display);
  EXPECT_EQ(logos[0]->mAlpha, 0.0f);
  EXPECT_TRUE(sounds.empty());
}

// A shown group slides in from 2 below its rest position in 0.5 s; the
// credits from 24 below in 40 s.
TEST_F(Screens, SlideInStartsBelowMovesUpAndEndsAtRest) {
  c_UI* resume = AddButton("Resume", ui_group::PauseMenu, {0.25f, 0.5f, 0.0f});
  c_UI* title = AddElement("PauseTitle", ui_group::PauseMenu, 0, {-0.25f, 0.8f, 0.0f});
  c_UI* fade = AddElement("FadeScreen", ui_group::InGame);
  Start("BossLevel.txt");
  ui().ShowGroup(ui_group::PauseMenu, true);
  ExpectAt(resume, 0.25f, -1.5f, 0.0f);
  ExpectAt(title, -0.25f, -1.2f, 0.0f);
  EXPECT_EQ(resume->currIndex, 1u);
  Frame({}, {}, 0.25f);
  ExpectAt(resume, 0.25f, -0.5f, 0.0f);
  ExpectAt(title, -0.25f, -0.2f, 0.0f);
  EXPECT_EQ(ui().fadeAdvances, 1);
  Frame({}, {}, 0.25f);
  EXPECT_FALSE(ui().mSliding);
  EXPECT_EQ(PositionOf(resume), Vector3f(0.25f, 0.5f, 0.0f));
  EXPECT_EQ(PositionOf(title), Vector3f(-0.25f, 0.8f, 0.0f));
  EXPECT_EQ(ui().fadeAdvances, 2);
  (void)fade;
}

TEST_F(Screens, CreditsSlideFortySecondsUnlessCutShortAndThenOpenTheMainMenu) {
  c_UI* credits = AddElement("CreditsText", ui_group::Credits, 0, {0.0f, 0.0f, 0.0f});
  c_UI* start = AddButton("Start", ui_group::MainMenu, {0.0f, 0.3f, 0.0f});
  AddElement("FadeScreen", ui_group::InGame);
  Start("mainmenu.txt");
  Settle();
  ui().calls.clear();
  ui().fadeAdvances = 0;
  ui().ShowCredits();
  EXPECT_EQ(ui().calls, std::vector<std::string>{"show FadeScreen 1 25"});
  EXPECT_FALSE(start->display);
  EXPECT_EQ(PositionOf(credits), Vector3f(0.0f, -24.0f, 0.0f));
  EXPECT_EQ(ui().mSlideDuration, 40.0f);
  Frame({}, {}, 10.0f);
  EXPECT_EQ(PositionOf(credits), Vector3f(0.0f, -18.0f, 0.0f));
  // Cut short: ends on the same frame.
  Tap(vk::Escape, 10.0f);
  EXPECT_EQ(PositionOf(credits), Vector3f(0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(credits->display);
  EXPECT_TRUE(start->display);
  EXPECT_EQ(ui().mCurrentGroup, ui_group::MainMenu);
  EXPECT_EQ(ui().calls.back(), "show FadeScreen 1 26");
  EXPECT_EQ(ui().fadeAdvances, 2);
  // The main menu's own slide-in now runs.
  EXPECT_TRUE(ui().mSliding);
  EXPECT_EQ(ui().mSlideDuration, 0.5f);
}

TEST_F(Screens, ShowingAGroupDuringASlideTakesTheRestPositionNotTheLoweredOne) {
  c_UI* resume = AddButton("Resume", ui_group::PauseMenu, {0.0f, 0.3f, 0.0f});
  Start("BossLevel.txt");
  // P pressed again and again within the slide-in.
  for (int i = 0; i < 8; ++i) {
    Tap(vk::P, 0.1f);
    Frame({}, {}, 0.1f);
  }
  Settle();
  ui().ShowPauseMenu(true);
  Settle();
  EXPECT_EQ(PositionOf(resume), Vector3f(0.0f, 0.3f, 0.0f));
}

TEST_F(Screens, GameViewPointerOfBothViews) {
  Vector2f p{7.0f, 7.0f};
  // Scene window: the image spans (X, Y, W, H).
  ASSERT_TRUE(GameViewPointer(150.0f, 125.0f, 100.0f, 100.0f, 200.0f, 100.0f, p));
  EXPECT_FLOAT_EQ(p.x, -0.5f);
  EXPECT_FLOAT_EQ(p.y, 0.5f);
  // Game window: the image spans (X, Y) to (X + W, Y + 0.9 H).
  ASSERT_TRUE(GameViewPointer(300.0f, 145.0f, 100.0f, 100.0f, 200.0f, 0.9f * 100.0f, p));
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  EXPECT_NEAR(p.y, 0.0f, 1e-6f);
  // An empty view leaves the pointer alone.
  EXPECT_FALSE(GameViewPointer(1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 100.0f, p));
  EXPECT_NEAR(p.y, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace test
