// The basic states on the fixture level: deaths (clip by what lies behind,
// voices), the light switches' prompt, prompt sound and request, and the
// music source; and the random draw they use.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Engine/BasicStates/BGMState.h"
#include "Engine/BasicStates/EndState.h"
#include "Engine/Logic/LogicKinds.h"
#include "tests/logic/LogicTestKinds.h"
#include "tests/logic_flow/FlowFixture.h"

namespace flow_test {
namespace {

// ---- EndState ---------------------------------------------------------------

class EndStateTest : public FlowTest {};

TEST_F(EndStateTest, DeathTable) {
  struct Box {
    const char* name;
    Vector3f at;
  };
  struct Case {
    const char* tag;
    float yaw;
    std::vector<Box> around;
    uint32_t clip;       // 0: unchanged
    const char* voice;   // "" for none
  };
  // The dying entity stands at the origin; at yaw 0 it faces +z, so the ray
  // looks along -z. Boxes have half size 0.5.
  const Case cases[] = {
      {"Enemy", 0, {{"Wall", {0, 0, -3}}}, 18, "B_T18.wav"},
      {"Enemy", 0, {{"Fence", {0, 0, -3}}}, 18, "B_T18.wav"},
      {"PatrolEnemy", 0, {{"Wall", {0, 0, -7}}}, 9, "B_T18.wav"},
      {"Enemy", 0, {{"Wall", {0, 0, 3}}}, 9, "B_T18.wav"},
      {"Worker", 0, {{"Crate", {0, 0, -2}}, {"Wall", {0, 0, -4}}}, 9, "B_W4.wav"},
      {"Worker", 0, {{"wall", {0, 0, -3}}}, 9, "B_W4.wav"},
      {"Worker", 90, {{"Wall", {-3, 0, 0}}}, 18, "B_W4.wav"},
      {"Worker", 90, {{"Wall", {0, 0, -3}}}, 9, "B_W4.wav"},
      {"Player", 0, {{"Wall", {0, 0, -3}}}, 9, ""},
      {"Boss", 0, {{"Wall", {0, 0, -3}}}, 0, ""},
      {"Crate", 0, {{"Wall", {0, 0, -3}}}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " yaw " + std::to_string(c.yaw) + " first box " + c.around[0].name);
    TearDown();
    SetUp();
    std::vector<std::pair<int, int>> draws;
    SetRandomIntSourceForTesting([&draws](int a, int b) {
      draws.emplace_back(a, b);
      return 3;
    });
    Entity* e = Place("Dying", c.tag, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    e->GetComponent<c_Transform>()->mRotation = {0.0f, c.yaw, 0.0f};
    BoxOn(e);  // its own box: the ray starts inside it and passes it over
    c_Logic* logic = LogicOn(e, LOGIC_TYPES::ENEMY);
    auto* graphics = Add<c_Graphics>(e);
    auto* audio = Add<c_Audio>(e);
    for (const Box& b : c.around) BoxOn(Place(b.name, "Prop", b.at, {0.5f, 0.5f, 0.5f}));
    g_s_Logic->mBossAlive = true;
    WholeFrame();  // transforms and collider shapes up to date
    ForgetPlays();

    EndState end(logic);
    end.OnEnter();
    NotePlays();
    EXPECT_FALSE(graphics->haveShadow);
    EXPECT_EQ(graphics->currentAnim, c.clip);
    if (c.clip) {
      EXPECT_TRUE(graphics->playAnimationOnce);
    }
    if (*c.voice) {
      EXPECT_EQ(PlayingOn(audio), c.voice);
      EXPECT_FLOAT_EQ(audio->mVolume, 0.25f);
      EXPECT_FLOAT_EQ(ChannelVolume(audio), 0.25f * g_s_Audio->mMasterVolume);
      EXPECT_EQ(draws, (std::vector<std::pair<int, int>>{{0, 4}}));
    } else {
      EXPECT_TRUE(Plays().empty());
      EXPECT_TRUE(draws.empty());
    }
    EXPECT_EQ(g_s_Logic->mBossAlive, std::string(c.tag) != "Boss");
  }
}

TEST_F(EndStateTest, EveryVoiceOfTheListCanBeDrawn) {
  for (int index = 0; index < 5; ++index) {
    for (const char* tag : {"Enemy", "Worker"}) {
      SCOPED_TRACE(std::string(tag) + " " + std::to_string(index));
      SetRandomIntSourceForTesting([index](int, int) { return index; });
      Entity* e = Place("Dying", tag, {0, 0, 0});
      c_Logic* logic = LogicOn(e, LOGIC_TYPES::ENEMY);
      auto* audio = Add<c_Audio>(e);
      EndState end(logic);
      end.OnEnter();
      const std::string expected = std::string(tag) == "Enemy" ? "B_T" + std::to_string(15 + index) + ".wav"
                                                               : "B_W" + std::to_string(1 + index) + ".wav";
      EXPECT_EQ(PlayingOn(audio), expected);
    }
  }
}

TEST_F(EndStateTest, ThePlayerLeavingEndGetsItsIdleClipBack) {
  Entity* player = Place("Player", "Player", {0, 0, 0});
  c_Logic* logic = LogicOn(player, LOGIC_TYPES::PLAYER);
  auto* graphics = Add<c_Graphics>(player);
  EndState end(logic);
  end.OnEnter();
  EXPECT_EQ(graphics->currentAnim, 9u);
  end.OnExit();
  EXPECT_EQ(graphics->currentAnim, 23u);
  EXPECT_FALSE(graphics->playAnimationOnce);
}

TEST_F(EndStateTest, TheBossDyingInItsMachineClearsBossAlive) {
  BuildLevel();
  Entity* boss = Place("Boss", "Boss", {5, 1, 5});
  c_Logic* bossLogic = LogicOn(boss, LOGIC_TYPES::BOSS);
  StartScene();
  logic().mBossAlive = true;
  WholeFrames(2);
  EXPECT_TRUE(logic().mBossAlive);
  bossLogic->mHealth = 0;
  WholeFrame();
  EXPECT_EQ(StateOf(boss), static_cast<int>(STATE_TYPE::END));
  EXPECT_FALSE(logic().mBossAlive);
}

// ---- SwitchState ----------------------------------------------------------

class Switches : public FlowTest {
 protected:
  // Inside the first switch's trigger only.
  const Vector3f kAtSwitch1{-6.0f, 1.0f, -0.6f};
  const Vector3f kAway{0.0f, 1.0f, 0.0f};
  c_Logic* Player() { return mLevel.player->GetComponent<c_Logic>(); }
};

TEST_F(Switches, TwoSideBySideStartThePromptSoundOnceUntilThePlayerLeaves) {
  BuildLevel();
  MovePlayer(kBetweenSwitches);
  StartScene();
  WholeFrames(4);
  EXPECT_EQ(PlaysOf("SwitchPrompt.wav"), 1);
  // The level's worker may say a voice as well: the prompt's own play counts.
  const std::vector<Play>& plays = Plays();
  const auto prompt =
      std::find_if(plays.rbegin(), plays.rend(), [](const Play& p) { return p.file == "SwitchPrompt.wav"; });
  ASSERT_NE(prompt, plays.rend());
  EXPECT_EQ(*prompt, (Play{"SwitchPrompt.wav", "LightSwitch1"})) << "the first switch in list order";
  EXPECT_EQ(PlayingOn(mLevel.switch1->GetComponent<c_Audio>()), "SwitchPrompt.wav");
  EXPECT_FLOAT_EQ(mLevel.switch1->GetComponent<c_Audio>()->mVolume, 0.35f);
  ASSERT_FALSE(ui().Clips("LightSwitchPrompt").empty());
  EXPECT_EQ(ui().Clips("LightSwitchPrompt").front(), 7);
  EXPECT_EQ(Player()->mLightSwitch.Get(), mLevel.switch2) << "each switch the player stands in names itself";

  MovePlayer(kAway);
  WholeFrame();  // the step of this frame records the leaving
  ui().calls.clear();
  WholeFrames(2);
  EXPECT_EQ(ui().Clips("LightSwitchPrompt"), (std::vector<int>{8, 8})) << "each switch left, once";
  EXPECT_EQ(PlayingOn(mLevel.switch1->GetComponent<c_Audio>()), "");
  EXPECT_FALSE(SwitchState::sPromptSoundStarted);

  MovePlayer(kBetweenSwitches);
  WholeFrames(3);
  EXPECT_EQ(PlaysOf("SwitchPrompt.wav"), 2) << "re-armed by leaving";
}

TEST_F(Switches, TheDisplayedPromptIsNotShownAgain) {
  BuildLevel();
  MovePlayer(kAtSwitch1);
  StartScene();
  mLevel.prompt->display = true;
  WholeFrames(3);
  EXPECT_TRUE(ui().Clips("LightSwitchPrompt").empty());
  EXPECT_EQ(PlaysOf("SwitchPrompt.wav"), 1);
}

TEST_F(Switches, ERaisesTheRequest) {
  struct Case {
    const char* name;
    bool switchHasAudio;
    bool absorbing;  // "AbsorbtionPrompt" displayed
    bool raised;
  };
  const Case cases[] = {
      {"plain", true, false, true},
      {"absorbing prompt shown", true, true, true},
      {"switch without c_Audio", false, false, false},
      {"switch without c_Audio, absorbing prompt shown", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    BuildLevel();
    if (!c.switchHasAudio) {
      c_Audio* audio = mLevel.switch1->GetComponent<c_Audio>();
      factory().RemoveComponent(mLevel.switch1, audio);
    }
    ui().displayed["AbsorbtionPrompt"] = c.absorbing;
    MovePlayer(kAtSwitch1);
    StartScene();
    WholeFrames(3);
    if (c.absorbing) {
      EXPECT_TRUE(ui().Clips("LightSwitchPrompt").empty()) << "the switch's prompt stays closed";
      EXPECT_EQ(PlaysOf("SwitchPrompt.wav"), 0);
      EXPECT_EQ(Player()->mLightSwitch.Get(), nullptr);
    }
    ui().calls.clear();
    // The player's logic runs before the switches': the request raised in
    // this frame is still there after it.
    WholeFrame({'E'});
    EXPECT_EQ(Player()->mLightSwitchRequest, c.raised);
    if (c.raised) {
      EXPECT_EQ(Player()->mLightSwitch.Get(), mLevel.switch1) << "the request names the switch that raised it";
      EXPECT_EQ(ui().Clips("LightSwitchPrompt").back(), 10);
      if (c.switchHasAudio) {
        EXPECT_EQ(PlayingOn(mLevel.switch1->GetComponent<c_Audio>()), "");
      }
      EXPECT_FALSE(StreamPlaying("SwitchPrompt.wav"));
    }
    WholeFrame({'E'});
    EXPECT_FALSE(Player()->mLightSwitchRequest) << "held, not pressed: seen once";
  }
}

TEST_F(Switches, PressedOnThePromptsCellNineShowsClipNine) {
  BuildLevel();
  MovePlayer(kAtSwitch1);
  StartScene();
  WholeFrames(3);
  mLevel.prompt->currIndex = 9;
  ui().calls.clear();
  WholeFrame({'E'});
  EXPECT_EQ(ui().Clips("LightSwitchPrompt").back(), 9);
}

TEST_F(Switches, EStopsThePlayersFootstepLoops) {
  BuildLevel();
  MovePlayer(kAtSwitch1);
  StartScene();
  WholeFrames(3);
  PlayLoopAudio("PlayerWalk.wav", nullptr, nullptr);
  PlayLoopAudio("PlayerSneak.wav", nullptr, nullptr);
  ASSERT_TRUE(StreamPlaying("PlayerWalk.wav"));
  WholeFrame({'E'});
  EXPECT_FALSE(StreamPlaying("PlayerWalk.wav"));
  EXPECT_FALSE(StreamPlaying("PlayerSneak.wav"));
}

// The player's machine reaches LIGHTSWITCHING through the request: in the
// frame of E when the switch's logic runs first, in the next frame when the
// player's does.
TEST_F(Switches, TheRequestIsSeenByListOrder) {
  static constexpr StateKind kPlayerStates[] = {
      {STATE_TYPE::MOVEMENT, &logic_test::MakeState<4>},
      {STATE_TYPE::LIGHTSWITCHING, &logic_test::MakeState<8>},
  };
  for (bool playerLast : {false, true}) {
    SCOPED_TRACE(playerLast ? "switches first" : "player first");
    TearDown();
    SetUp();
    SetKindsForTesting(kPlayerStates, {});
    BuildLevel(true, playerLast);
    MovePlayer(kAtSwitch1);
    StartScene();
    WholeFrames(3);
    ASSERT_EQ(StateOf(mLevel.player), static_cast<int>(STATE_TYPE::MOVEMENT));
    WholeFrame({'E'});
    EXPECT_EQ(StateOf(mLevel.player) == static_cast<int>(STATE_TYPE::LIGHTSWITCHING), playerLast);
    WholeFrame();
    EXPECT_EQ(StateOf(mLevel.player), static_cast<int>(STATE_TYPE::LIGHTSWITCHING));
    SetKindsForTesting({}, {});
  }
}

// ---- BGMState -------------------------------------------------------------

class Music : public FlowTest {
 protected:
  c_Audio* Source() { return mLevel.music->GetComponent<c_Audio>(); }
};

TEST_F(Music, FileByScene) {
  const std::pair<const char*, const char*> cases[] = {
      {"Level1.txt", "LevelBGM.wav"},
      {"BossLevel.txt", "BossTheme.wav"},
      {"bosslevel.txt", "LevelBGM.wav"},
      {"EndCutscene.txt", ""},
  };
  for (const auto& [scene, file] : cases) {
    SCOPED_TRACE(scene);
    TearDown();
    SetUp();
    BuildLevel();
    engine.mCurrentScene = scene;
    StartScene();
    WholeFrames(2);
    EXPECT_EQ(StateOf(mLevel.music), static_cast<int>(STATE_TYPE::BGM));
    EXPECT_EQ(PlayingOn(Source()), file);
    if (*file) {
      EXPECT_FLOAT_EQ(Source()->mVolume, 0.5f);
    }
    EXPECT_TRUE(StreamPlaying("LevelAmbience.wav"));
    EXPECT_EQ(PlaysOf("LevelAmbience.wav"), 1);
  }
}

TEST_F(Music, TheLostLevelPlaysTheDefeatSoundsOncePerEntry) {
  BuildLevel();
  StartScene();
  WholeFrames(2);
  ASSERT_EQ(PlayingOn(Source()), "LevelBGM.wav");
  logic().mGameLose = true;
  WholeFrames(3);
  EXPECT_FALSE(StreamPlaying("LevelAmbience.wav"));
  EXPECT_TRUE(StreamPlaying("LevelLose.wav"));
  EXPECT_EQ(PlayingOn(Source()), "PlayerDies.wav");
  EXPECT_FLOAT_EQ(Source()->mVolume, 0.2f);
  EXPECT_EQ(PlaysOf("PlayerDies.wav"), 1);
  EXPECT_EQ(PlaysOf("LevelLose.wav"), 1);

  logic().mGameLose = false;
  WholeFrame();
  logic().mGameLose = true;
  WholeFrames(2);
  EXPECT_EQ(PlaysOf("PlayerDies.wav"), 1) << "nothing more until the state is entered again";

  LogicOf(mLevel.music)->mStateMachine->mCurrentState->OnEnter();
  WholeFrame();
  EXPECT_EQ(PlaysOf("PlayerDies.wav"), 2);
  EXPECT_EQ(PlaysOf("LevelLose.wav"), 2);
}

// ---- RandomInt --------------------------------------------------------------

TEST(RandomIntTest, DrawsEveryValueOfTheRangeAndNothingElse) {
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    const int v = RandomInt(0, 4);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 4);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(RandomInt(3, 3), 3);
  for (int i = 0; i < 50; ++i) {
    const int v = RandomInt(5, 2);
    ASSERT_GE(v, 2);
    ASSERT_LE(v, 5);
  }
}

TEST(RandomIntTest, TheTestSourceAnswersWithinTheRange) {
  SetRandomIntSourceForTesting([](int, int) { return 99; });
  EXPECT_EQ(RandomInt(0, 4), 4);
  SetRandomIntSourceForTesting({});
}

}  // namespace
}  // namespace flow_test
