// The boss's first phase and its nodes through whole frames of the shipped
// boss template: what it does out of sight, the lock-on's aim, the light's
// turn steps and their clamp, the electric field, the order of the attacks,
// and the stun.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Engine/BossActionNodes/BossElectricShockNode.h"
#include "Engine/BossActionNodes/BossLightTurnNode.h"
#include "tests/boss/BossFixture.h"

namespace {

using boss_test::BossFixture;

class BossNodes : public BossFixture {
 protected:
  // The usual arena: the boss facing the player, its weapons, the fields
  // far overhead, two pillars away from the player.
  void Arena(bool withPillars = true, bool dialogueWrites = false) {
    World();
    MakeBoss();
    MakeShield(Vector3f{-4, 1, 8});
    MakeMissile();
    MakeBomb();
    if (withPillars) {
      MakePillar(Vector3f{8, 1, 8});
      MakePillar(Vector3f{8, 1, -8});
    }
    MakeDialogue(dialogueWrites);
    MakeFields(40.0f);
    MakeEndAndMusic();
    Begin();
  }
  void Face(float yaw) { boss->GetComponent<c_Transform>()->mRotation.y = yaw; }
  // The boss looks away until its first light turn, then at the player: its
  // next idle frame sees the player with the lock-on timer run out.
  void LookAwayThenBack() {
    Face(-90.0f);
    ASSERT_TRUE(FramesUntilNode(NODE_TYPE::BOSSLIGHTTURN, 400));
    Face(90.0f);
  }
  // The horizontal angle (degrees) between two directions.
  static float TurnBetween(const Vector3f& a, const Vector3f& b) {
    const float cross = a.x * b.z - a.z * b.x;
    const float dot = a.x * b.x + a.z * b.z;
    return std::fabs(std::atan2(cross, dot)) * 57.295776f;
  }
};

TEST_F(BossNodes, OutOfSightTheBossOnlyIdlesAndTurnsTheLight) {
  Arena();
  Face(-90.0f);  // the player behind it
  std::set<int32_t> nodes;
  int turns = 0;
  int32_t last = -1;
  for (int i = 0; i < 60 * 12; ++i) {
    WholeFrame();
    const int32_t node = BossNode();
    nodes.insert(node);
    if (node == Node(NODE_TYPE::BOSSLIGHTTURN) && last != node) ++turns;
    last = node;
  }
  EXPECT_EQ(nodes, (std::set<int32_t>{Node(NODE_TYPE::BOSSIDLE), Node(NODE_TYPE::BOSSLIGHTTURN)}));
  // Each cycle: 3 s of idling and a turn of 1 s (RandomInt answers the low
  // end).
  EXPECT_EQ(turns, 3);
  EXPECT_EQ(bossLogic->mHealth, 1);
  EXPECT_TRUE(logic().mBossAlive);
  EXPECT_EQ(logic().mBossEntity.Get(), boss);
}

TEST_F(BossNodes, ALockOnAimsWhereThePlayerStoodWhenItEnded) {
  Arena(true, /*dialogueWrites=*/true);
  LookAwayThenBack();
  ASSERT_TRUE(FramesUntilNode(NODE_TYPE::BOSSLOCKINGON, 200));
  EXPECT_EQ(At(missile), At(boss) + Vector3f(3.0f, 6.5f, 0.0f)) << "the missile waits above the boss";
  EXPECT_EQ(PlayingOn(boss->GetComponent<c_Audio>()), "LazerChargeUp.wav");
  // The player walks while the lock-on runs; it aims where the player
  // stands when it ends.
  const Vector3f stood{-1.0f, kStandHeight, 2.0f};
  int frames = 0;
  while (BossNode() == Node(NODE_TYPE::BOSSLOCKINGON) && frames < 400) {
    Move(player, frames < 100 ? Vector3f{-2.2f, kStandHeight, 0.01f * frames} : stood);
    WholeFrame();
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0f, 3.0f, 0.05f);
  ASSERT_EQ(BossNode(), Node(NODE_TYPE::BOSSMISSILESHOOT));
  const Vector3f aim = Phase()->mAim;
  EXPECT_NEAR((aim - (stood - At(boss))).Length(), 0.0f, 1e-3f);
  WholeFrame();
  EXPECT_EQ(BossNode(), Node(NODE_TYPE::BOSSIDLE)) << "the volley lasts one frame";
  auto* state = WeaponState<BossMissileState>(missile);
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->mActive);
  EXPECT_TRUE(Shown(missile));
}

TEST_F(BossNodes, TurnStepsFollowAccumulatedTimeAndTheClampRefusesSteps) {
  struct Case {
    const char* label;
    float startAway;  // degrees from the reference direction, turned with RotateLight
    int direction;
    float dt;
    float expected;  // degrees turned
  };
  const Case cases[] = {
      {"two seconds at 60 frames", 85.0f, 1, 1.0f / 60.0f, 60.0f},
      {"two seconds at 30 frames", 85.0f, 1, 1.0f / 30.0f, 60.0f},
      {"the other way", 85.0f, 0, 1.0f / 60.0f, 60.0f},
      {"stopped short of 15.4 degrees", 20.0f, 0, 1.0f / 60.0f, 4.5f},
      {"stopped short of 159.4 degrees", 150.0f, 1, 1.0f / 60.0f, 9.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    Arena();
    WholeFrame();
    BossPhase1State* phase = Phase();
    ASSERT_NE(phase, nullptr);
    auto* turn = dynamic_cast<BossLightTurnNode*>(phase->mNodes[3]);
    ASSERT_NE(turn, nullptr);
    g_s_Graphics->lightDir = Vector3f{0.1f, -1.0f, 0.98f};
    g_s_Graphics->RotateLight(c.startAway);
    const Vector3f start = g_s_Graphics->lightDir;
    mRandom = {2, c.direction, 0};  // duration, direction, no voice
    phase->mMoveUp = true;
    int frames = 0;
    WholeFrame({}, c.dt);
    ASSERT_EQ(BossNode(), Node(NODE_TYPE::BOSSLIGHTTURN));
    while (BossNode() == Node(NODE_TYPE::BOSSLIGHTTURN) && frames < 400) {
      WholeFrame({}, c.dt);
      ++frames;
    }
    EXPECT_NEAR(frames * c.dt, 2.0f, 2.5f * c.dt);
    EXPECT_NEAR(TurnBetween(start, g_s_Graphics->lightDir), c.expected, 1.01f);
    EXPECT_FLOAT_EQ(g_s_Graphics->lightDir.y, start.y) << "about the vertical axis";
  }
}

TEST_F(BossNodes, TheFieldKillsByHeightSpansAndNeverASwimmer) {
  struct Case {
    const char* label;
    float playerY;
    bool swimming;
    bool dies;
  };
  const Case cases[] = {
      {"spans overlap", 2.0f, false, true},
      {"bottom 1.4 above the field's top", 3.3f, false, false},
      {"below the field", -3.0f, false, true},
      {"swimming in the field", 2.0f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    World();
    MakeBoss();
    MakeFields(0.0f);
    Begin();
    WholeFrames(2);
    ASSERT_EQ(BossNode(), Node(NODE_TYPE::BOSSSTUN)) << "no pillars";
    // The shock's node itself, entered as the graph would enter it.
    BossElectricShockNode shock(bossLogic);
    mRandom = {3};
    shock.OnEnter();
    EXPECT_TRUE(Shown(shockField));
    playerTransform->mTrans.y = c.playerY;
    if (c.swimming) PutPlayerIn(STATE_TYPE::SWIMMING);
    shock.Update(1.0f / 60.0f);
    EXPECT_EQ(playerLogic->mHealth == 0, c.dies);
    shock.OnExit();
    EXPECT_FALSE(Shown(shockField));
  }
}

TEST_F(BossNodes, TheBossAttacksInTurnOnSuccessiveSightings) {
  // No missile and no bomb: their nodes do nothing to them, and finish.
  World();
  MakeBoss();
  MakePillar(Vector3f{8, 1, 8});
  MakeDialogue();
  MakeFields(40.0f);
  Begin();
  LookAwayThenBack();
  std::vector<int32_t> attacks;
  int32_t last = BossNode();
  for (int i = 0; i < 60 * 60 && attacks.size() < 4; ++i) {
    WholeFrame();
    const int32_t node = BossNode();
    if (node != last && (node == Node(NODE_TYPE::BOSSLOCKINGON) || node == Node(NODE_TYPE::BOSSCHARGEUP) ||
                         node == Node(NODE_TYPE::BOSSROLLINGBOMB))) {
      attacks.push_back(node);
    }
    if (node == Node(NODE_TYPE::BOSSCHARGEUP)) {
      EXPECT_TRUE(g_s_Graphics->noShadows);
    }
    if (node == Node(NODE_TYPE::BOSSELECTRICSHOCK)) {
      EXPECT_TRUE(Shown(shockField));
    }
    last = node;
  }
  EXPECT_EQ(attacks, (std::vector<int32_t>{Node(NODE_TYPE::BOSSLOCKINGON), Node(NODE_TYPE::BOSSCHARGEUP),
                                           Node(NODE_TYPE::BOSSROLLINGBOMB), Node(NODE_TYPE::BOSSLOCKINGON)}));
  EXPECT_EQ(playerLogic->mHealth, 100) << "the field far overhead";
  EXPECT_FALSE(g_s_Graphics->noShadows);
}

TEST_F(BossNodes, TheLastPillarOffStunsFromAnyNode) {
  struct Case {
    const char* label;
    bool LogicState::*flag;  // raised before the frame that enters the node
    NODE_TYPE node;
  };
  const Case cases[] = {
      {"idle", nullptr, NODE_TYPE::BOSSIDLE},
      {"light turn", &LogicState::mMoveUp, NODE_TYPE::BOSSLIGHTTURN},
      {"lock-on", &LogicState::mMoveDown, NODE_TYPE::BOSSLOCKINGON},
      {"charge-up", &LogicState::mMoveLeft, NODE_TYPE::BOSSCHARGEUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    Arena();
    WholeFrames(2);
    ASSERT_EQ(BossNode(), Node(NODE_TYPE::BOSSIDLE));
    if (c.flag) Phase()->*c.flag = true;
    WholeFrame();
    ASSERT_EQ(BossNode(), Node(c.node));
    WeaponState<BossPillarState>(pillars[0])->mActive = false;
    WholeFrame();
    EXPECT_EQ(BossNode(), Node(c.node)) << "one pillar still stands";
    WeaponState<BossPillarState>(pillars[1])->mActive = false;
    WholeFrame();
    EXPECT_EQ(BossNode(), Node(NODE_TYPE::BOSSSTUN));
    EXPECT_FALSE(g_s_Graphics->noShadows) << "shadows come back";
    EXPECT_FALSE(Shown(chargeField));
    EXPECT_TRUE(boss->GetComponent<c_Graphics>()->haveShadow);
    EXPECT_TRUE(boss->GetComponent<c_Rigidbody>()->mUseGravity);
    EXPECT_FALSE(WeaponState<BossShieldState>(shield)->mActive);
    EXPECT_FALSE(Shown(shield));
    WholeFrames(600);
    EXPECT_EQ(BossNode(), Node(NODE_TYPE::BOSSSTUN)) << "for good";
  }
}

TEST_F(BossNodes, WithoutPillarsTheStunFollowsTheFirstIdleFrame) {
  Arena(/*withPillars=*/false);
  WholeFrame();
  EXPECT_EQ(BossNode(), Node(NODE_TYPE::BOSSIDLE));
  WholeFrame();
  EXPECT_EQ(BossNode(), Node(NODE_TYPE::BOSSSTUN));
}

TEST_F(BossNodes, VoicesWaitForTheDialogue) {
  struct Case {
    const char* label;
    bool dialogue;
    bool writing;
    int chance;  // the one-in-three draw
    bool speaks;
  };
  const Case cases[] = {
      {"drawn", true, false, 1, true},
      {"not drawn", true, false, 0, false},
      {"the dialogue writes", true, true, 1, false},
      {"no dialogue", false, false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    World();
    MakeBoss();
    MakePillar(Vector3f{8, 1, 8});
    if (c.dialogue) MakeDialogue(c.writing);
    Begin();
    WholeFrames(2);
    mRandom = {1, 1, c.chance, 4};
    Phase()->mMoveUp = true;
    WholeFrame();
    ASSERT_EQ(BossNode(), Node(NODE_TYPE::BOSSLIGHTTURN));
    EXPECT_EQ(PlaysOf("Boss_38.wav"), c.speaks ? 1 : 0);
  }
}

}  // namespace
