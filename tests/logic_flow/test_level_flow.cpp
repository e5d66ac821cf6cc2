// The level's run in whole frames on the fixture level: when it is won, what
// stops it, the '0' gate, the scenes that run nothing, the door pan's freeze
// and the scene start's shadow-stretching clean-up.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/logic_flow/FlowFixture.h"

namespace flow_test {
namespace {

constexpr int kZero = '0';

class LevelFlow : public FlowTest {};

TEST_F(LevelFlow, WhenTheLevelIsWon) {
  struct Case {
    const char* name;
    std::function<void(FlowTest::Level&, Engine&)> setUp;
    // The frame (1-based) in which '0' goes down; 0 for never.
    int zeroFrame;
    // The frame in which the level is won; 0 for not within the run.
    int wonFrame;
  };
  const Case cases[] = {
      {"player in the trigger from the start: won once the step has recorded it", nullptr, 0, 2},
      {"dead player in the trigger", [](Level& l, Engine&) { l.player->GetComponent<c_Logic>()->mHealth = 0; }, 4, 0},
      {"boss alive: nothing without '0'", [](Level&, Engine&) { g_s_Logic->mBossAlive = true; }, 0, 0},
      {"boss alive: won in the frame '0' goes down", [](Level&, Engine&) { g_s_Logic->mBossAlive = true; }, 4, 4},
      {"EndCutscene.txt", [](Level&, Engine& h) { h.mCurrentScene = "EndCutscene.txt"; }, 4, 0},
      {"mainmenu.txt", [](Level&, Engine& h) { h.mCurrentScene = "mainmenu.txt"; }, 4, 0},
      {"splashscreen.txt", [](Level&, Engine& h) { h.mCurrentScene = "splashscreen.txt"; }, 4, 0},
      {"scene names are compared with their case",
       [](Level&, Engine& h) { h.mCurrentScene = "MainMenu.txt"; }, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Level l = BuildLevel();
    MovePlayer(kEndTriggerAt);
    StartScene();
    if (c.setUp) c.setUp(l, engine);
    int won = 0;
    for (int frame = 1; frame <= 6; ++frame) {
      if (frame == c.zeroFrame) {
        WholeFrame({kZero});
      } else {
        WholeFrame();
      }
      if (!won && ui().LevelClearedCalls() > 0) won = frame;
    }
    EXPECT_EQ(won, c.wonFrame);
    EXPECT_EQ(ui().LevelClearedCalls(), c.wonFrame ? 1 : 0) << "the won level pauses: no second call";
    EXPECT_EQ(engine.isPaused, c.wonFrame != 0);
    EXPECT_EQ(PlaysOf("LevelWin.wav"), c.wonFrame ? 1 : 0);
    if (c.wonFrame) {
      EXPECT_EQ(Plays().back(), (Play{"LevelWin.wav", "Music"}));
    }
  }
}

TEST_F(LevelFlow, ZeroOpensTheChecksForItsFrameOnly) {
  Level l = BuildLevel();
  StartScene();
  logic().mBossAlive = true;
  WholeFrames(2);
  WholeFrame({kZero});  // the player is not in the trigger yet
  MovePlayer(kEndTriggerAt);
  WholeFrame({kZero});  // held, not pressed again
  WholeFrames(3, {kZero});
  EXPECT_EQ(ui().LevelClearedCalls(), 0);
  WholeFrame();
  WholeFrame({kZero});
  EXPECT_EQ(ui().LevelClearedCalls(), 1);
  (void)l;
}

TEST_F(LevelFlow, WithoutAnEndTriggerZeroRunsOnlyTheBossCheck) {
  Level l = BuildLevel(/*withEndTrigger=*/false);
  Entity* boss = Place("Boss", "Boss", {5.0f, 1.0f, 5.0f});
  c_Logic* bossLogic = LogicOn(boss, LOGIC_TYPES::BOSS);
  StartScene();
  bossLogic->mHealth = 0;  // after the first phase's health of 1
  logic().mBossEntity = boss;
  logic().mBossAlive = true;
  WholeFrames(3);
  EXPECT_EQ(PlaysOf("LevelWin.wav"), 0) << "no end trigger: the checks wait for '0'";
  WholeFrame({kZero});
  EXPECT_EQ(PlaysOf("LevelWin.wav"), 1);
  EXPECT_EQ(ui().LevelClearedCalls(), 0);
  (void)l;
}

TEST_F(LevelFlow, PausedAndNotPlayingFramesRunNothing) {
  for (int paused = 0; paused < 2; ++paused) {
    SCOPED_TRACE(paused ? "paused" : "not playing");
    TearDown();
    SetUp();
    Level l = BuildLevel();
    MovePlayer(kEndTriggerAt);
    StartScene();
    engine.isPaused = paused == 1;
    engine.isPlaying = paused == 1;
    WholeFrames(4, {kZero});
    EXPECT_EQ(StateOf(l.music), static_cast<int>(STATE_TYPE::START)) << "no machine ran";
    EXPECT_EQ(ui().LevelClearedCalls(), 0);
    EXPECT_EQ(PlaysOf("LevelBGM.wav"), 0);
  }
}

TEST_F(LevelFlow, ThePlayerIsTheEntityTaggedPlayerWithALogicComponent) {
  // Named "Player" but tagged otherwise, and tagged "Player" without logic:
  // neither is the player.
  Entity* named = Place("Player", "Decoy", {0, 1, 0});
  LogicOn(named, LOGIC_TYPES::NONE);
  Place("NoLogic", "Player", {0, 1, 0});
  Entity* player = Place("Hero", "Player", {0, 1, 0});
  LogicOn(player, LOGIC_TYPES::PLAYER);
  StartScene();
  EXPECT_EQ(logic().mPlayerEntity.Get(), player);
  logic().mPlayerEntity = nullptr;  // as the main loop does after a scene change
  WholeFrame();
  EXPECT_EQ(logic().mPlayerEntity.Get(), player) << "found again by the first playing frame";
  factory().QueueEntityDestroy(player->mID, player);
  WholeFrame();
  EXPECT_EQ(logic().mPlayerEntity.Get(), nullptr) << "a destroyed player reads as none";
}

TEST_F(LevelFlow, DuringADoorPanOnlyEnemyStandsStill) {
  Level l = BuildLevel();
  Entity* patrol = Place("Patrol", "PatrolEnemy", {4.0f, 1.0f, 10.0f});
  LogicOn(patrol, LOGIC_TYPES::PATROL);
  StartScene();
  g_s_Graphics->doorPanActive = true;
  WholeFrames(3);
  EXPECT_EQ(StateOf(l.guard), static_cast<int>(STATE_TYPE::START)) << "\"Enemy\" stands still";
  EXPECT_EQ(StateOf(patrol), static_cast<int>(STATE_TYPE::PATROL)) << "\"PatrolEnemy\" goes on";
  g_s_Graphics->doorPanActive = false;
  WholeFrame();
  EXPECT_EQ(StateOf(l.guard), static_cast<int>(STATE_TYPE::UNALERTED));
}

TEST_F(LevelFlow, SceneStartKeepsShadowStretchingOnlyOnThePlayerAndItsForm) {
  // List order: enemy, player, two adjacent enemies, the shadow form, a
  // worker. The set-up adds the player's new form to the list being walked.
  auto stretchy = [&](const std::string& name, const std::string& tag) {
    Entity* e = Place(name, tag, {0, 1, 0});
    Add<c_ShadowStretching>(e);
    return e;
  };
  Entity* enemyA = stretchy("EnemyA", "Enemy");
  Entity* player = stretchy("Player", "Player");
  LogicOn(player, LOGIC_TYPES::PLAYER);
  Entity* enemyB = stretchy("EnemyB", "Enemy");
  Entity* enemyC = stretchy("EnemyC", "Enemy");
  Entity* form = stretchy("OldForm", "ActualShadow");
  Entity* worker = stretchy("Worker", "Worker");
  StartScene();

  for (Entity* e : {enemyA, enemyB, enemyC, worker}) {
    EXPECT_EQ(e->GetComponent<c_ShadowStretching>(), nullptr) << e->mName;
    EXPECT_EQ(e->mComponents.count(component_type::ShadowStretching), 0u) << e->mName;
  }
  EXPECT_NE(form->GetComponent<c_ShadowStretching>(), nullptr);
  c_ShadowStretching* own = player->GetComponent<c_ShadowStretching>();
  ASSERT_NE(own, nullptr);
  Entity* made = factory().FindEntity(static_cast<uint32_t>(own->mShadowEntityId));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->mTag, "ActualShadow");
  ASSERT_NE(made->GetComponent<c_ShadowStretching>(), nullptr);
  EXPECT_TRUE(made->GetComponent<c_ShadowStretching>()->mIsShadow);
  EXPECT_EQ(made, form) << "the level's own form is reused";
  EXPECT_EQ(logic().shadowStretchingManager.mDenseList.size(), 2u) << "player and its form";
}

TEST_F(LevelFlow, SceneStartSetsUpOnlyTheFirstPlayerComponent) {
  Entity* first = Place("Player", "Player", {0, 1, 0});
  Add<c_ShadowStretching>(first);
  Entity* second = Place("Player2", "Player", {0, 1, 0});
  Add<c_ShadowStretching>(second);
  StartScene();
  EXPECT_NE(first->GetComponent<c_ShadowStretching>()->mShadowEntityId, 0);
  EXPECT_EQ(second->GetComponent<c_ShadowStretching>()->mShadowEntityId, 0);
}

TEST_F(LevelFlow, SceneStartFindsTheDialogueByName) {
  Place("Talk", "Dialogue", {0, 0, 0});
  Entity* dialogue = Place("Dialogue", "Sign", {0, 0, 0});
  StartScene();
  EXPECT_EQ(logic().mDialogueEntity.Get(), dialogue);
  factory().QueueEntityDestroy(dialogue->mID, dialogue);
  WholeFrame();
  EXPECT_EQ(logic().mDialogueEntity.Get(), nullptr);
}

TEST_F(LevelFlow, SceneStartClearsTheLostFlag) {
  BuildLevel();
  logic().mGameLose = true;
  StartScene();
  EXPECT_FALSE(logic().mGameLose);
}

}  // namespace
}  // namespace flow_test
