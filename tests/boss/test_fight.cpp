// The whole fight through whole frames of the shipped templates: every
// pillar off, the stun, the drain, the boss's END, the boss check once, the
// level won at the end trigger, then an ordinary level without a gate; and
// boss levels missing their pieces.
#include <string>

#include "Engine/Serialization/Serializer.h"
#include "tests/boss/BossFixture.h"

namespace {

using boss_test::BossFixture;

class BossFight : public BossFixture {
 protected:
  // An ordinary level saved as "Level1.txt": the player standing in the end
  // trigger, a music source.
  void SaveOrdinaryLevel() {
    Floor(0.0f);
    MakeEndAndMusic();
    MakePlayer(Vector3f{kEndTriggerAt.x, kStandHeight, kEndTriggerAt.z});
    Serializer::LoadScene("Level1.txt", false);
    for (auto& [id, entity] : factory().mEntities) factory().QueueEntityDestroy(id, &entity);
    factory().Update();
  }
  // The boss level: two pillars whose triggers both hold the player, the
  // shield away from it, one missile, one bomb, cover, the fields, the
  // dialogue, the end trigger and the music.
  void BossLevel() {
    World();
    MakeBoss();
    MakeShield(Vector3f{-4.0f, 1.0f, 8.0f});
    MakeMissile();
    MakeBomb();
    MakePillar(Vector3f{-2.2f, 1.0f, 1.0f});
    MakePillar(Vector3f{-2.2f, 1.0f, -1.0f});
    Cover(Vector3f{4.0f, 1.0f, 4.0f});
    MakeDialogue();
    MakeFields(40.0f);
    MakeEndAndMusic();
    Begin();
  }
};

TEST_F(BossFight, PillarsStunDrainEndAndTheNextLevel) {
  SaveOrdinaryLevel();
  BossLevel();
  WholeFrames(2);
  BossPhase1State* phase = Phase();
  ASSERT_NE(phase, nullptr);
  EXPECT_EQ(phase->mPillars.size(), 2u);
  EXPECT_NE(phase->Shield(), nullptr);
  EXPECT_EQ(phase->Missiles().size(), 1u);
  EXPECT_NE(phase->FirstBomb(), nullptr);

  // Both pillars off with one press; the boss is stunned in the next frame.
  PressE();
  EXPECT_NE(CurrentState(), kAbsorbing) << "the boss casts no shadow yet";
  WholeFrame();
  ASSERT_EQ(BossNode(), Node(NODE_TYPE::BOSSSTUN));
  EXPECT_FALSE(Shown(shield));

  // The drain.
  WholeFrame();
  PressE();
  ASSERT_EQ(CurrentState(), kAbsorbing);
  for (int i = 0; i < 300 && CurrentState() == kAbsorbing; ++i) WholeFrame();
  EXPECT_EQ(CurrentState(), kMovement);
  EXPECT_EQ(bossLogic->mHealth, 0);
  WholeFrames(3);
  EXPECT_EQ(bossLogic->mStateMachine->mCurrentState->mStateType, kEnd);
  EXPECT_FALSE(logic().mBossAlive);
  EXPECT_EQ(boss->GetComponent<c_Graphics>()->currentAnim, 9u) << "the boss check's death clip";
  EXPECT_EQ(PlaysOf("LevelWin.wav"), 1) << "the boss check, once";
  EXPECT_EQ(ui->LevelClearedCalls(), 0);

  // The end trigger wins the level.
  Move(player, Vector3f{kEndTriggerAt.x, kStandHeight, kEndTriggerAt.z});
  WholeFrames(3);
  EXPECT_EQ(ui->LevelClearedCalls(), 1);
  EXPECT_EQ(PlaysOf("LevelWin.wav"), 2);

  // An ordinary level: no boss, no gate.
  Serializer::ChangeScene("Level1.txt", true);
  WholeFrame();
  const int cleared = ui->LevelClearedCalls();
  ASSERT_EQ(engine.mCurrentScene, "Level1.txt");
  ASSERT_NE(factory().FindEntityByName("Player"), nullptr);
  EXPECT_FALSE(logic().mBossEntity.IsSet());
  EXPECT_TRUE(BossMissileState::sMissileBlastArmed);
  WholeFrames(3);
  EXPECT_EQ(ui->LevelClearedCalls(), cleared + 1) << "won without '0'";
}

TEST_F(BossFight, MissingPiecesCrashNothing) {
  enum Kind { kBare, kNoBoss, kPartlessBoss, kPhaseSecond };
  const struct {
    const char* label;
    Kind kind;
  } cases[] = {
      {"no dialogue, shield or pillars", kBare},
      {"no boss", kNoBoss},
      {"a boss without sound, model or body", kPartlessBoss},
      {"the first phase listed second", kPhaseSecond},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    switch (c.kind) {
      case kBare:
        World();
        MakeBoss();
        MakeMissile();
        MakeBomb();
        break;
      case kNoBoss:
        World();
        MakeShield(kPlayerAt);
        MakeMissile(kPlayerAt);
        MakeBomb(kPlayerAt);
        MakePillar(kPlayerAt);
        break;
      case kPartlessBoss:
        World();
        boss = Place("Boss", kBossAt, "Boss");
        bossLogic = Add<c_Logic>(boss);
        bossLogic->type = static_cast<int32_t>(LOGIC_TYPES::BOSS);
        MakeShield(Vector3f{-4, 1, 8});
        MakeMissile();
        MakeBomb();
        MakePillar(kPlayerAt);
        break;
      case kPhaseSecond:
        // START, BOSSPHASE1, END: the weapons find no phase third.
        logic().mStateMachines[13]->mStateTypes = {1, 25, 2};
        BossLevel();
        break;
    }
    Begin();
    WholeFrames(2);
    // Each attack asked for in turn, then a press at the pillars.
    for (bool LogicState::*flag : {&LogicState::mMoveUp, &LogicState::mMoveDown, &LogicState::mMoveLeft,
                                   &LogicState::mMoveRight}) {
      auto* phase = bossLogic ? boss_test::PhaseOf(bossLogic) : nullptr;
      if (phase) phase->*flag = true;
      WholeFrames(60 * 9);
    }
    PressE();
    WholeFrames(10);
    if (c.kind == kPhaseSecond) {
      auto* phase = dynamic_cast<BossPhase1State*>(bossLogic->mStateMachine->mStateList[1]);
      ASSERT_NE(phase, nullptr);
      EXPECT_TRUE(phase->mPillars.empty() && phase->mMissiles.empty() && phase->mBombs.empty() && !phase->Shield());
    }
    if (c.kind == kPartlessBoss) {
      EXPECT_EQ(LogLines("BossStunNode: Boss has no c_Graphics"), 1) << Log();
    }
  }
}

}  // namespace
