// The walk through the level list, the confirmation dialog's outcomes, the
// level-cleared wait, the end-screen timer and the cutscene exits.
#include "UIFixture.h"

namespace test {
namespace {

using Flow = UIFixture;

// Checks how the game moves between scenes: the fixed level list, the answers of the confirmation
// dialog, and the timed or scripted exits. The tests act as a player would, through key frames and
// clicks, or set the flags a script would set, then read the requested scene from
// engine.mCurrentScene and factory().mSceneChange. No scene is really loaded here, so elements and
// flags outlive a request and loops must reset them by hand. The level list tested first also
// decides where the level-cleared wait and the cutscene exits lead.
TEST_F(Flow, LoadNextLevelWalksTheNineScenesAndLeavesOtherScenesAlone) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"splashscreen.txt", "mainmenu.txt"},
      {"mainmenu.txt", "CutsceneAnimation.txt"},
      {"CutsceneAnimation.txt", "Level1Complete.txt.txt"},
      {"Level1Complete.txt.txt", "Level2Complete.txt.txt"},
      {"Level2Complete.txt.txt", "ElevatorScene.txt"},
      {"ElevatorScene.txt", "Level3.txt.txt"},
      {"Level3.txt.txt", "BossLevel.txt"},
      {"BossLevel.txt", "EndCutscene.txt"},
      {"EndCutscene.txt", "mainmenu.txt"},
      // Not in the list: nothing loads.
      {"Level1Complete.txt", "Level1Complete.txt"},
      {"MyTestLevel.txt", "MyTestLevel.txt"},
  };
  for (const auto& [from, to] : cases) {
    SCOPED_TRACE(from);
    engine.mCurrentScene = from;
    engine.isPlaying = false;
    // Every value starts as the opposite of what is expected below. The camera flag, cursor and
    // group are reset even for scenes outside the list, while play and the scene request change
    // only when a next scene is found.
    engine.mDisableThirdPersonCam = true;
    factory().mSceneChange = false;
    windows->SetCursorVisible(true);
    ui().mCurrentGroup = 10;
    ui().LoadNextLevel();
    EXPECT_EQ(engine.mCurrentScene, to);
    EXPECT_EQ(factory().mSceneChange, from != to);
    EXPECT_EQ(engine.isPlaying, from != to);
    EXPECT_EQ(ui().mCurrentGroup, 0);
    EXPECT_FALSE(engine.mDisableThirdPersonCam);
    EXPECT_FALSE(CursorVisible());
  }
}

// The pause menu and the confirmation dialog of a level, with a player.
class ConfirmDialog : public UIFixture {
 protected:
  // The base SetUp must run first, since AddButton needs the factory it prepares. The pause
  // buttons stand in a column 0.3 apart, from y 0.6 down to -0.3, and the dialog's two stand
  // beside it, so no button covers another and a click hits just one.
  void SetUp() override {
    UIFixture::SetUp();
    for (const char* name : {"Resume", "Restart", "Quit", "Back"}) {
      buttons[name] = AddButton(name, ui_group::PauseMenu, {0.0f, y, 0.0f});
      y -= 0.3f;
    }
    buttons["YesAYS"] = AddButton("YesAYS", ui_group::ConfirmDialog, {-0.3f, 0.0f, 0.0f});
    buttons["NoAYS"] = AddButton("NoAYS", ui_group::ConfirmDialog, {0.3f, 0.0f, 0.0f});
  }
  // Counts down during SetUp. The test framework builds a new fixture for each test, so it starts
  // at 0.6 every time.
  float y = 0.6f;
  std::map<std::string, c_UI*> buttons;
};

TEST_F(ConfirmDialog, EachButtonThenYesOrNoEndsWhereTheTableSays) {
  enum class Player { Alive, Dead, None, LevelCleared };
  struct Case {
    const char* first;
    const char* answer;
    bool gameAlone;
    Player player;
    // Outcome: the scene requested ("" none), with play; the loop still
    // running; the group showing.
    const char* scene;
    // Compared only in rows that request a scene; in the others this value has no effect.
    bool play;
    bool running;
    int group;
  };
  // Yes after Restart reloads the level in play. Yes after Quit or Back stops the loop when the
  // game runs alone, but in the editor reloads the scene with play off. No returns to the pause
  // menu, unless the player is dead or the level is cleared: then it leads to the main menu.
  const Case cases[] = {
      {"Restart", "YesAYS", false, Player::Alive, "BossLevel.txt", true, true, ui_group::ConfirmDialog},
      {"Restart", "YesAYS", true, Player::Dead, "BossLevel.txt", true, true, ui_group::ConfirmDialog},
      {"Quit", "YesAYS", true, Player::Alive, "", false, false, ui_group::ConfirmDialog},
      {"Quit", "YesAYS", false, Player::Alive, "BossLevel.txt", false, true, ui_group::ConfirmDialog},
      {"Back", "YesAYS", true, Player::None, "", false, false, ui_group::ConfirmDialog},
      {"Back", "YesAYS", false, Player::LevelCleared, "BossLevel.txt", false, true, ui_group::ConfirmDialog},
      {"Restart", "NoAYS", false, Player::Alive, "", false, true, ui_group::PauseMenu},
      {"Restart", "NoAYS", true, Player::Dead, "mainmenu.txt", true, true, ui_group::ConfirmDialog},
      {"Quit", "NoAYS", false, Player::None, "", false, true, ui_group::PauseMenu},
      {"Quit", "NoAYS", true, Player::LevelCleared, "mainmenu.txt", true, true, ui_group::ConfirmDialog},
      {"Back", "NoAYS", true, Player::Dead, "mainmenu.txt", true, true, ui_group::ConfirmDialog},
      {"Back", "NoAYS", false, Player::Alive, "", false, true, ui_group::PauseMenu},
  };
  c_Logic* player = AddPlayer();
  // Kept as a plain pointer so that a row can put the player back after a row without one has
  // cleared the handle.
  Entity* playerEntity = g_s_Logic->mPlayerEntity.Get();
  Start("BossLevel.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.answer + (c.gameAlone ? " alone" : " editor") + " player " +
                 std::to_string(static_cast<int>(c.player)));
    engine.mCurrentScene = "BossLevel.txt";
    engine.isPlaying = true;
    engine.running = true;
    engine.mIsApplication = c.gameAlone;
    factory().mSceneChange = false;
    // Drops what an earlier row's scene request may have queued, since all rows go on using the
    // same buttons and player.
    factory().mPendingDestroy.clear();
    sounds.clear();
    player->mHealth = c.player == Player::Dead ? 0 : 100;
    g_s_Logic->mPlayerEntity = c.player == Player::None ? nullptr : playerEntity;
    ui().mLevelCleared = c.player == Player::LevelCleared;
    ui().ShowPauseMenu(true);
    ASSERT_TRUE(engine.isPaused);

    // Click first ends a running slide-in and only then reads the button's position. When the game
    // runs alone that position becomes window pixels: YesAYS at (-0.3, 0) lands near (350, 250) in
    // the 1000 by 500 window.
    Click(buttons[c.first]);
    ASSERT_EQ(ui().mCurrentGroup, ui_group::ConfirmDialog);
    EXPECT_EQ(ui().mRestartRequested, std::string(c.first) == "Restart");
    Click(buttons[c.answer]);

    // A reload keeps the name BossLevel.txt, so only this flag tells a reload from no request at
    // all.
    EXPECT_EQ(factory().mSceneChange, std::string(c.scene) != "");
    EXPECT_EQ(engine.mCurrentScene, std::string(c.scene).empty() ? "BossLevel.txt" : c.scene);
    if (factory().mSceneChange) {
      EXPECT_EQ(engine.isPlaying, c.play);
    }
    EXPECT_EQ(engine.running, c.running);
    EXPECT_EQ(ui().mCurrentGroup, c.group);
    EXPECT_FALSE(ui().mRestartRequested);
    const bool restarted = std::string(c.first) == "Restart" && std::string(c.answer) == "YesAYS";
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "stop all"), restarted ? 1 : 0);
    if (c.group == ui_group::PauseMenu) {
      EXPECT_TRUE(engine.isPaused);
      EXPECT_TRUE(buttons["Resume"]->display);
      EXPECT_FALSE(buttons["NoAYS"]->display);
    }
    // A row that requested a scene still has the dialog's group set, so the menu state is cleared
    // by hand before the next row opens the pause menu.
    ui().mCurrentGroup = 0;
    engine.isPaused = false;
  }
}

TEST_F(ConfirmDialog, NoAfterRestartForgetsTheRestartSoALaterQuitQuits) {
  engine.mIsApplication = true;
  Start("BossLevel.txt");
  ui().ShowPauseMenu(true);
  Click(buttons["Restart"]);
  // With no player in this test, No leads back to the pause menu, where Quit can be clicked. A
  // restart request surviving this point would turn the later Yes into a reload.
  Click(buttons["NoAYS"]);
  Click(buttons["Quit"]);
  Click(buttons["YesAYS"]);
  EXPECT_FALSE(engine.running);
  EXPECT_FALSE(factory().mSceneChange);
}

TEST_F(ConfirmDialog, NoInTheMainMenuReturnsToTheMainMenu) {
  c_UI* start = AddButton("Start", ui_group::MainMenu, {0.0f, 0.5f, 0.0f});
  Start("mainmenu.txt");
  EXPECT_TRUE(start->display);
  // Opened directly, with no pause menu before it, so the scene being mainmenu.txt is what sends
  // No back to the main menu group.
  ui().ShowConfirmDialog(true);
  EXPECT_FALSE(start->display);
  Click(buttons["NoAYS"]);
  EXPECT_EQ(ui().mCurrentGroup, ui_group::MainMenu);
  EXPECT_TRUE(start->display);
  EXPECT_FALSE(buttons["YesAYS"]->display);
}

TEST_F(Flow, TheLevelClearedWaitCountsTwiceDuringItsSlideIn) {
  c_UI* cleared = AddElement("LevelCleared", ui_group::LevelCleared, 0, {0.0f, 0.5f, 0.0f});
  Start("BossLevel.txt");
  // Set to zero after the scene start, so that the count below covers ShowLevelCleared alone.
  ui().releases = 0;
  ui().ShowLevelCleared();
  EXPECT_TRUE(cleared->display);
  EXPECT_EQ(cleared->mEndFrame, 15u);
  EXPECT_TRUE(cleared->mDisplayAfter);
  EXPECT_TRUE(engine.isPaused);
  EXPECT_TRUE(CursorVisible());
  EXPECT_EQ(ui().releases, 1);
  // 0.125 s frames: the slide-in ends in the third, with the shared timer at
  // 0.75; 18 more frames reach 3.0. 21 frames are 2.625 s.
  for (int i = 0; i < 20; ++i) Frame({}, {}, 0.125f);
  // After 20 frames the timer stands at 0.75 + 17 * 0.125 = 2.875, still under 3. Multiples of
  // 0.125 are exact in a float, so the limit is reached exactly on the next frame.
  EXPECT_EQ(engine.mCurrentScene, "BossLevel.txt");
  EXPECT_FALSE(factory().mSceneChange);
  Frame({}, {}, 0.125f);
  EXPECT_EQ(engine.mCurrentScene, "EndCutscene.txt");
  EXPECT_TRUE(engine.isPlaying);
}

TEST_F(Flow, AReleasedClickSpaceOrEnterEndsTheLevelClearedWaitAtOnce) {
  for (int key : {vk::LButton, vk::Space, vk::Return}) {
    SCOPED_TRACE(key);
    AddElement("LevelCleared", ui_group::LevelCleared);
    Start("Level1Complete.txt.txt");
    ui().ShowLevelCleared();
    // The press alone must not leave the level; the release does. Both frames last 1/60 s, so the
    // timed wait is still far from its end and cannot be the cause.
    Tap(key);
    EXPECT_EQ(engine.mCurrentScene, "Level1Complete.txt.txt");
    Release(key);
    EXPECT_EQ(engine.mCurrentScene, "Level2Complete.txt.txt");
  }
}

TEST_F(Flow, AClearedTestLevelStaysPausedOnLevelCleared) {
  c_UI* cleared = AddElement("LevelCleared", ui_group::LevelCleared);
  Start("MyTestLevel.txt");
  ui().ShowLevelCleared();
  // 40 frames are 5 seconds, well past the wait. The scene is not in the level list, so its end
  // resets the group to 0 but loads nothing, and pause and picture stay.
  for (int i = 0; i < 40; ++i) Frame({}, {}, 0.125f);
  EXPECT_EQ(engine.mCurrentScene, "MyTestLevel.txt");
  EXPECT_FALSE(factory().mSceneChange);
  EXPECT_EQ(ui().mCurrentGroup, 0);
  EXPECT_TRUE(engine.isPaused);
  EXPECT_TRUE(cleared->display);
  // With the group already 0, neither key may lift the pause or hide the picture.
  Tap(vk::P);
  Tap(vk::Escape);
  EXPECT_TRUE(engine.isPaused);
  EXPECT_TRUE(cleared->display);
}

TEST_F(Flow, TheEndScreenOpensOneSecondAfterAScriptAsksEvenOutsidePlay) {
  c_UI* end = AddElement("EndText", ui_group::EndScreen);
  c_UI* hud = AddElement("ShadowGauge", ui_group::InGame);
  Start("BossLevel.txt");
  hud->display = true;
  engine.isPlaying = false;
  ui().mDisplayEndScreenDONOTUSETHIS = true;
  // Three frames gather 0.75 s, one short of the full second; the fourth reaches 1.0 exactly.
  for (int i = 0; i < 3; ++i) Frame({}, {}, 0.25f);
  EXPECT_FALSE(end->display);
  Frame({}, {}, 0.25f);
  EXPECT_TRUE(end->display);
  EXPECT_FALSE(hud->display);
  // Flag and timer are both cleared on opening, so a later request would count a whole second
  // again.
  EXPECT_FALSE(ui().mDisplayEndScreenDONOTUSETHIS);
  EXPECT_EQ(ui().mEndScreenTimer, 0.0f);
  EXPECT_TRUE(engine.isPaused);
  EXPECT_EQ(ui().mCurrentGroup, ui_group::EndScreen);
}

TEST_F(Flow, CutscenesLeaveForTheirNextSceneWhileTheFlagStaysSet) {
  const std::pair<const char*, const char*> cases[] = {
      {"CutsceneAnimation.txt", "Level1Complete.txt.txt"},
      {"ElevatorScene.txt", "Level3.txt.txt"},
      {"EndCutscene.txt", "mainmenu.txt"},
  };
  for (const auto& [scene, next] : cases) {
    SCOPED_TRACE(scene);
    // The exit leaves the flag set, so it is cleared here; otherwise the next cutscene would leave
    // in its first frame and fail the check that it stays.
    ui().mEndofCutscene = false;
    Start(scene);
    Frame();
    EXPECT_EQ(engine.mCurrentScene, scene);
    ui().mEndofCutscene = true;
    engine.isPlaying = false;  // the exit does not wait for play
    Frame();
    EXPECT_EQ(engine.mCurrentScene, next);
    EXPECT_TRUE(engine.isPlaying);
    EXPECT_TRUE(ui().mEndofCutscene);
  }
}

}  // namespace
}  // namespace test
