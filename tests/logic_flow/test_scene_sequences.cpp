// Levels one after another, each saved from the fixture and loaded by a real
// scene change at the end of a whole frame: what one level leaves behind
// (the boss pointers, a boss left alive, a door pan, a charge-up, a light
// being turned, the switches' prompt flag) must not reach the next.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/Serialization/Serializer.h"
#include "tests/logic_flow/FlowFixture.h"

namespace flow_test {
namespace {

class SceneSequence : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    // The boss level: the player away from the end trigger, and a boss.
    SaveLevel("BossLevel.txt", [this] {
      BuildLevel();
      MovePlayer({3.0f, 1.0f, 3.0f});
      Entity* boss = Place("Boss", "Boss", {5.0f, 1.0f, 5.0f});
      LogicOn(boss, LOGIC_TYPES::BOSS);
      Add<c_Graphics>(boss);
    });
    // An ordinary level: the player stands in the end trigger.
    SaveLevel("Level1.txt", [this] {
      BuildLevel();
      MovePlayer(kEndTriggerAt);
    });
  }

  void SaveLevel(const std::string& name, const std::function<void()>& build) {
    build();
    Serializer::LoadScene(name, false);
    for (auto& [id, entity] : factory().mEntities) factory().QueueEntityDestroy(id, &entity);
    factory().Update();
  }

  // A scene change carried out at the end of a whole frame, as the main
  // loop does it.
  void Go(const std::string& scene) {
    Serializer::ChangeScene(scene, true);
    WholeFrame();
    ASSERT_EQ(engine.mCurrentScene, scene);
    ASSERT_NE(factory().FindEntityByName("Player"), nullptr) << scene << " did not load";
    EXPECT_EQ(logic().mPlayerEntity.Get(), nullptr) << "cleared by the main loop after the change";
  }
  // The boss as its first phase announces it.
  Entity* BossAppears(bool dead) {
    Entity* boss = factory().FindEntityByName("Boss");
    EXPECT_NE(boss, nullptr);
    if (!boss) return nullptr;
    logic().mBossEntity = boss;
    logic().mBossAlive = true;
    if (dead) boss->GetComponent<c_Logic>()->mHealth = 0;
    return boss;
  }
};

TEST_F(SceneSequence, BossDeadThenAnOrdinaryLevel) {
  Go("BossLevel.txt");
  Entity* boss = BossAppears(/*dead=*/true);
  ASSERT_NE(boss, nullptr);
  ui().mSlideTimer = 5.0f;
  WholeFrame();
  EXPECT_EQ(ui().mSlideTimer, 0.0f);
  ui().mSlideTimer = 5.0f;
  WholeFrames(5);
  EXPECT_EQ(ui().mSlideTimer, 5.0f) << "the boss check answers the death once";
  EXPECT_FALSE(logic().mBossAlive) << "the boss's END state clears it";
  EXPECT_EQ(boss->GetComponent<c_Graphics>()->currentAnim, 9u);
  EXPECT_TRUE(boss->GetComponent<c_Graphics>()->playAnimationOnce);
  EXPECT_EQ(PlaysOf("LevelWin.wav"), 1) << "the win sound once per boss death";
  EXPECT_EQ(ui().LevelClearedCalls(), 0);

  Go("Level1.txt");
  EXPECT_EQ(logic().mBossEntity.Get(), nullptr);
  EXPECT_FALSE(logic().mBossEntity.IsSet()) << "cleared at scene start, not merely unresolvable";
  WholeFrames(3);
  EXPECT_EQ(ui().LevelClearedCalls(), 1);
  EXPECT_EQ(PlaysOf("LevelWin.wav"), 2) << "the exit's win sound, and no boss check";
}

TEST_F(SceneSequence, BossLeftAliveDoesNotGateTheNextLevel) {
  Go("BossLevel.txt");
  ASSERT_NE(BossAppears(/*dead=*/false), nullptr);
  WholeFrames(3);
  EXPECT_TRUE(logic().mBossAlive);
  EXPECT_EQ(PlaysOf("LevelWin.wav"), 0);

  // Death, then a new game: the next level loads with the boss alive.
  Go("Level1.txt");
  EXPECT_FALSE(logic().mBossAlive);
  WholeFrames(3);
  EXPECT_EQ(ui().LevelClearedCalls(), 1) << "won without '0'";
  EXPECT_EQ(PlaysOf("LevelWin.wav"), 1);
}

TEST_F(SceneSequence, BossLevelAgainAfterTheBossDied) {
  Go("BossLevel.txt");
  ASSERT_NE(BossAppears(/*dead=*/true), nullptr);
  WholeFrames(3);
  Go("BossLevel.txt");
  ASSERT_NE(BossAppears(/*dead=*/true), nullptr);
  WholeFrames(3);
  EXPECT_EQ(PlaysOf("LevelWin.wav"), 2) << "each boss's death is answered once";
}

TEST_F(SceneSequence, FlagsOfALevelLeftMidwayAreCleared) {
  struct Case {
    const char* name;
    std::function<void()> leave;
  };
  const Case cases[] = {
      {"mid door pan", [] { g_s_Graphics->doorPanActive = true; }},
      {"mid charge-up", [] { g_s_Graphics->noShadows = true; }},
      {"mid light turn", [] { g_s_Graphics->lightEditMode = true; }},
      {"prompt sound started", [] { SwitchState::sPromptSoundStarted = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Go("BossLevel.txt");
    WholeFrames(2);
    c.leave();
    Go("Level1.txt");
    EXPECT_FALSE(g_s_Graphics->doorPanActive);
    EXPECT_FALSE(g_s_Graphics->noShadows);
    EXPECT_FALSE(g_s_Graphics->lightEditMode);
    EXPECT_FALSE(SwitchState::sPromptSoundStarted);
    WholeFrame();
    EXPECT_EQ(StateOf(factory().FindEntityByName("Guard")), static_cast<int>(STATE_TYPE::UNALERTED))
        << "the guard's machine runs in the new level";
  }
}

TEST_F(SceneSequence, EntitiesKeptByTheLogicDieWithinALevel) {
  Go("BossLevel.txt");
  Entity* boss = BossAppears(/*dead=*/false);
  ASSERT_NE(boss, nullptr);
  Entity* worker = factory().FindEntityByName("Worker");
  logic().mCurrentCheckpoint = worker;
  // The editor's Delete key during play.
  factory().QueueEntityDestroy(boss->mID, boss);
  factory().QueueEntityDestroy(worker->mID, worker);
  WholeFrame();
  WholeFrame({'0'});
  EXPECT_EQ(logic().mBossEntity.Get(), nullptr);
  EXPECT_EQ(logic().mCurrentCheckpoint.Get(), nullptr);
  EXPECT_EQ(PlaysOf("LevelWin.wav"), 0) << "no boss, no boss check";
}

}  // namespace
}  // namespace flow_test
