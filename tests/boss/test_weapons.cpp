// The boss's shield, missile, bomb and pillars through whole frames of the
// shipped templates: homing, strikes and parking, hits on a swimming
// player, bombs into pillars, switching pillars off, the shield's touch,
// and the electric fields' nodes without their fields.
#include <string>
#include <vector>

#include "tests/boss/BossFixture.h"

namespace {

using boss_test::BossFixture;

// Tests place the boss, pillars and weapons first, call Begin, then run a few whole frames so that
// states and trigger lists exist before anything is launched or checked. Several tests skip Arena
// because they need the boss, the shield or the pillars somewhere else.
class BossWeapons : public BossFixture {
 protected:
  // The boss away from the player, facing away, with one pillar far off so
  // it is not stunned; the weapons added by the test come after.
  void Arena() {
    World();
    MakeBoss(Vector3f{-4.0f, kStandHeight, -12.0f}, -90.0f);
    MakePillar(Vector3f{20, 1, 20});
    MakeDialogue();
  }
  BossMissileState* Missile() { return WeaponState<BossMissileState>(missile); }
  // The missile flying from `from`, capped at 15, as a volley leaves it.
  void Launch(const Vector3f& from, const Vector3f& velocity) {
    Move(missile, from);
    auto* body = missile->GetComponent<c_Rigidbody>();
    body->mVelocity = velocity;
    body->mSpeedLimit = 15.0f;
    body->mHasSpeedLimit = true;
    Missile()->mActive = true;
  }
  // The vector must not be zero, as its length is the divisor.
  static Vector3f Unit(const Vector3f& v) { return v * (1.0f / v.Length()); }
};

// The missile starts 60 units out so that it is still in flight at the end. 150 frames at 15 units
// a second cover about 37.5 units, and the ten further frames add 2.5.
TEST_F(BossWeapons, AMissileHomesForTwoSecondsThenFliesStraight) {
  Arena();
  MakeMissile();
  Begin();
  WholeFrames(2);
  ASSERT_EQ(Phase()->Missiles().size(), 1u);
  EXPECT_TRUE(marker->display) << "the free marker follows the missile";
  EXPECT_EQ(marker->mAttachedEntity.Get(), missile);
  EXPECT_FALSE(Missile()->mActive) << "waits for a volley";
  Launch(Vector3f{-2.2f, 3.0f, 60.0f}, Vector3f{0, 0, -20});
  auto* body = missile->GetComponent<c_Rigidbody>();
  // 150 frames are 2.5 s: about 120 frames of homing, then some 30 in which the player keeps
  // moving and the missile must no longer turn.
  for (int i = 0; i < 150; ++i) {
    // The player steps aside; the missile follows until 2 s of flight.
    Move(player, Vector3f{-2.2f + 0.02f * i, kStandHeight, 0.0f});
    WholeFrame();
    if (Missile()->mFlightTime <= 2.0f) {
      // The velocity was chosen before the frame moved the missile, so one frame of travel is
      // taken back off its position to get the point it aimed from.
      const Vector3f want = Unit(At(player) - (At(missile) - body->mVelocity * (1.0f / 60.0f)));
      EXPECT_NEAR((Unit(body->mVelocity) - want).Length(), 0.0f, 0.02f) << i;
    }
  }
  EXPECT_NEAR(body->mVelocity.Length(), 15.0f, 0.01f) << "the cap set at launch";
  const Vector3f straight = body->mVelocity;
  Move(player, Vector3f{8.0f, kStandHeight, 8.0f});
  WholeFrames(10);
  // Exact equality is intended: after the homing time nothing may touch the velocity, even with
  // the player now well off the line of flight.
  EXPECT_EQ(body->mVelocity, straight);
  EXPECT_EQ(PlaysOf("LazerBlast.wav"), 1) << "the blast on the first homing frame only";
  EXPECT_FALSE(BossMissileState::sMissileBlastArmed);
}

TEST_F(BossWeapons, AnObjectBoxIsDestroyedAndTheMissileParkedAndALaterVolleyStrikesAWall) {
  Arena();
  MakeMissile();
  Cover(Vector3f{-2.2f, 1.0f, 10.0f});
  Begin();
  WholeFrames(2);
  Launch(Vector3f{-2.2f, 1.0f, 16.0f}, Vector3f{0, 0, -20});
  Vector3f before{};
  // The flight ends well inside the limit: 6 units at 0.25 a frame take about 24 frames. The limit
  // stops a missile that never strikes from hanging the test.
  for (int i = 0; i < 120 && Missile()->mActive; ++i) {
    // Parking happens in the same frame as the strike, so the position from just before that frame
    // is kept to check where the explosion was drawn.
    before = At(missile);
    WholeFrame();
  }
  ASSERT_FALSE(Missile()->mActive);
  EXPECT_EQ(At(missile), kParking);
  EXPECT_EQ(missile->GetComponent<c_Rigidbody>()->mVelocity, Vector3f{});
  EXPECT_EQ(factory().FindEntityByName("Cover"), nullptr) << "destroyed at the end of the frame";
  // The flag is a static of the state class and has to be set again by the strike, or the next
  // volley would have no launch blast.
  EXPECT_TRUE(BossMissileState::sMissileBlastArmed);
  EXPECT_EQ(playerLogic->mHealth, 100);
  EXPECT_NE(Log().find("Collided with Cover\n"), std::string::npos) << Log();
  EXPECT_EQ(PlaysOf("BoxBreak.wav") + PlaysOf("BombExplosion.wav"), 1) << "one channel: the last one sounds";
  c_UI* effect = ui->Find("UIBallExplosion");
  EXPECT_TRUE(effect->display);
  EXPECT_LT((At(EntityOf(effect)) - before).Length(), 1.0f) << "where it struck";

  // A box that goes while the waiting missile overlaps it stays in the
  // missile's trigger list for good; the next volley still strikes the wall
  // behind it.
  const Vector3f waiting{-2.2f, 1.0f, 20.0f};
  Move(missile, waiting);
  Entity* gone = Cover(waiting);
  // This frame lets the overlap enter the trigger list before the box is queued for destruction.
  // Without it there would be no stale id to test.
  WholeFrame();
  factory().QueueEntityDestroy(gone->mID, gone);
  WholeFrames(2);
  const auto& ids = missile->GetComponent<c_SphereCollider>()->mTriggerIds;
  ASSERT_FALSE(ids.empty());
  ASSERT_EQ(factory().FindEntity(ids.front()), nullptr) << "a destroyed box's id at the front";
  Box("Wall", Vector3f{-2.2f, 1.0f, 10.0f}, Vector3f{3.0f, 3.0f, 0.2f}, "Wall");
  Launch(waiting, Vector3f{0, 0, -20});
  for (int i = 0; i < 120 && Missile()->mActive; ++i) WholeFrame();
  EXPECT_FALSE(Missile()->mActive);
  EXPECT_EQ(At(missile), kParking);
  EXPECT_NE(Log().find("Collided with Wall\n"), std::string::npos) << Log();
  EXPECT_NE(factory().FindEntityByName("Wall"), nullptr) << "only \"Object\" boxes break";
  EXPECT_EQ(playerLogic->mHealth, 100);
}

TEST_F(BossWeapons, TheBossOwnColliderDoesNotStopAMissile) {
  // The missile is created at the boss's own position and given three frames there, so the boss is
  // already among its overlaps when it is launched.
  World();
  MakeBoss(Vector3f{-4.0f, kStandHeight, 12.0f}, -90.0f);
  MakePillar(Vector3f{20, 1, 20});
  MakeMissile(Vector3f{-4.0f, kStandHeight, 12.0f});
  Begin();
  WholeFrames(3);
  Launch(At(boss), Vector3f{0, 0, -20});
  WholeFrames(3);
  EXPECT_TRUE(Missile()->mActive);
  // Three frames at the capped speed move it about 0.75 units, enough to tell flying on from being
  // stopped or parked.
  EXPECT_LT(At(missile).z, 12.0f) << "flies on out of the boss";
  EXPECT_EQ(Log().find("Collided with Boss"), std::string::npos) << Log();
}

TEST_F(BossWeapons, AHitParksTheMissileAndASwimmerLives) {
  struct Case {
    const char* label;
    bool swimming;
    // The missile overlaps the boss first and the player after: the boss
    // stays at the front of its trigger list, so the strike passes over it
    // and only the hit ends the flight. Otherwise the player is the front.
    bool bossFirst;
  };
  const Case cases[] = {
      {"standing, struck first: killed", false, false},
      {"standing, behind the boss: killed", false, true},
      {"swimming, behind the boss: lives", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    World();
    MakeBoss();
    MakePillar(Vector3f{20, 1, 20});
    MakeDialogue();
    // At x -3.1 the missile touches the boss while it waits; at -1.6 it does not, which leaves the
    // player to be first in the list.
    const Vector3f at = c.bossFirst ? Vector3f{-3.1f, kStandHeight, 0.0f} : Vector3f{-1.6f, kStandHeight, 0.0f};
    MakeMissile(at);
    // The player is kept away while the missile settles and is brought back after it, which fixes
    // the order of the two overlaps.
    Move(player, Vector3f{6.0f, kStandHeight, 6.0f});
    Begin();
    WholeFrames(2);
    if (c.swimming) PutPlayerIn(STATE_TYPE::SWIMMING);
    Move(player, kPlayerAt);
    WholeFrame();
    // Zero velocity keeps the missile on the spot, so the next frame's outcome depends on the
    // recorded overlaps and not on travel.
    Launch(at, Vector3f{});
    ForgetPlays();
    WholeFrame();
    EXPECT_FALSE(Missile()->mActive);
    EXPECT_EQ(At(missile), kParking);
    EXPECT_FALSE(Shown(missile));
    EXPECT_EQ(playerLogic->mHealth == 0, !c.swimming);
    // The strike logs the entity at the front of the list. When the boss is there the player is
    // still hit, but without this line.
    EXPECT_EQ(Log().find("Collided with Player\n") != std::string::npos, !c.bossFirst) << Log();
    c_UI* effect = ui->Find("UIBallExplosion");
    EXPECT_TRUE(effect->display);
    EXPECT_LT((At(EntityOf(effect)) - at).Length(), 0.5f) << "where it struck, not where it parked";
    // A killed player gets the taunt, which replaces the blast on the shared channel; a swimmer
    // leaves the blast sounding. Either way the sum is one.
    EXPECT_EQ(PlaysOf("BombExplosion.wav") + PlaysOf("Boss_39.wav"), 1) << "the taunt after the blast";
    EXPECT_EQ(PlaysOf("Boss_39.wav"), c.swimming ? 0 : 1);
    WholeFrames(5);
    EXPECT_EQ(PlaysOf("BombExplosion.wav") + PlaysOf("Boss_39.wav"), 1) << "no second blast";
  }
}

TEST_F(BossWeapons, ABombEndsAPillarOrThePlayer) {
  struct Case {
    const char* label;
    bool atPillar;
  };
  const Case cases[] = {{"into a pillar", true}, {"into the player", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    World();
    MakeBoss(Vector3f{-4.0f, kStandHeight, -12.0f}, -90.0f);
    MakeShield(Vector3f{-4.0f, 1.0f, -14.0f});
    // This is the sole pillar, so losing it to the bomb is enough to drop the shield and bring on
    // the stun.
    Entity* target = MakePillar(Vector3f{8.0f, 1.0f, 8.0f});
    MakeBomb(c.atPillar ? Vector3f{8.0f, 1.0f, 9.0f} : Vector3f{-2.2f, 1.0f, 0.8f});
    Begin();
    WholeFrames(4);
    auto* state = WeaponState<BossBombState>(bomb);
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->mActive) << "spent";
    EXPECT_FALSE(Shown(bomb));
    if (c.atPillar) {
      EXPECT_EQ(target->GetComponent<c_Logic>()->mHealth, 0);
      EXPECT_EQ(target->GetComponent<c_Logic>()->mStateMachine->mCurrentState->mStateType,
                static_cast<int32_t>(STATE_TYPE::END));
      EXPECT_FALSE(Shown(target));
      EXPECT_FALSE(Phase()->PillarStanding()) << "a destroyed pillar counts as off";
      EXPECT_FALSE(WeaponState<BossShieldState>(shield)->mActive);
      WholeFrame();
      EXPECT_EQ(BossNode(), Node(NODE_TYPE::BOSSSTUN));
      EXPECT_EQ(playerLogic->mHealth, 100);
    } else {
      EXPECT_EQ(playerLogic->mHealth, 0);
      EXPECT_EQ(target->GetComponent<c_Logic>()->mHealth, 100);
    }
  }
}

TEST_F(BossWeapons, EAtAPillarSwitchesItOffOnce) {
  World();
  MakeBoss(Vector3f{-4.0f, kStandHeight, -12.0f}, -90.0f);
  Entity* near = MakePillar(Vector3f{-2.2f, 1.0f, 1.0f});
  Entity* far = MakePillar(Vector3f{20, 1, 20});
  Begin();
  WholeFrames(2);
  EXPECT_EQ(ui->ClipsOn("LightSwitchPrompt"), (std::vector<int>{7})) << "the prompt opens in the trigger";
  ui->Clear();
  // PressE runs the frame itself: the pillar's state is checked right after it with no WholeFrame
  // between.
  PressE();
  auto* state = WeaponState<BossPillarState>(near);
  EXPECT_FALSE(state->mActive);
  EXPECT_EQ(ui->ClipsOn("LightSwitchPrompt"), (std::vector<int>{8}));
  EXPECT_EQ(near->GetComponent<c_Graphics>()->model.directory, "PylonDeactivated.fbxmvn");
  EXPECT_EQ(boss->GetComponent<c_Graphics>()->currentAnim, 28u);
  EXPECT_TRUE(WeaponState<BossPillarState>(far)->mActive);
  WholeFrame();
  // The near pillar is already off, so a second press in its trigger must neither replay the sound
  // nor count again.
  PressE();
  WholeFrames(3);
  EXPECT_EQ(PlaysOf("BossPylonDown.wav"), 1) << "once";
  EXPECT_NE(BossNode(), Node(NODE_TYPE::BOSSSTUN)) << "the far pillar stands";
  // Leaving a standing pillar's trigger closes its prompt.
  ui->Clear();
  Move(player, Vector3f{20.0f, kStandHeight, 19.0f});
  WholeFrames(2);
  // Drops the clips recorded on arrival at the far pillar, so the exact comparison below sees just
  // the closing clip.
  ui->Clear();
  Move(player, Vector3f{5.0f, kStandHeight, 5.0f});
  WholeFrames(2);
  EXPECT_EQ(ui->ClipsOn("LightSwitchPrompt"), (std::vector<int>{8}));
  Move(player, Vector3f{20.0f, kStandHeight, 19.0f});
  // The player has to be registered in the trigger again before the key is pressed.
  WholeFrame();
  PressE();
  WholeFrame();
  EXPECT_EQ(BossNode(), Node(NODE_TYPE::BOSSSTUN)) << "every pillar off";
}

TEST_F(BossWeapons, TheShieldKillsWhileUpAndNotAfterTheStun) {
  struct Case {
    const char* label;
    bool pillar;
    bool dies;
  };
  const Case cases[] = {{"up", true, true}, {"dropped by the stun", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    World();
    MakeBoss(Vector3f{-4.0f, kStandHeight, -12.0f}, -90.0f);
    // The shield is put right on the player, so it touches from the start. Without a pillar the
    // stun arrives on the second frame, and the drop has to come before the touch can kill.
    MakeShield(kPlayerAt);
    if (c.pillar) MakePillar(Vector3f{20, 1, 20});
    Begin();
    WholeFrames(4);
    EXPECT_EQ(playerLogic->mHealth == 0, c.dies);
    EXPECT_EQ(WeaponState<BossShieldState>(shield)->mActive, c.pillar);
  }
}

TEST_F(BossWeapons, WithoutTheirFieldsTheFieldNodesTimeOutAndKillNoOne) {
  World();
  MakeBoss(Vector3f{-4.0f, kStandHeight, -12.0f}, -90.0f);
  MakePillar(Vector3f{20, 1, 20});
  Begin();
  WholeFrames(2);
  // Raising the transition flag enters the charge-up directly, without waiting for its turn among
  // the attacks.
  Phase()->mMoveLeft = true;
  WholeFrame();
  ASSERT_EQ(BossNode(), Node(NODE_TYPE::BOSSCHARGEUP));
  EXPECT_TRUE(g_s_Graphics->noShadows);
  // The limits are upper bounds, about 5.3 s for the charge-up and 3.3 s for the shock. Both nodes
  // must end on their own timers, with no field entity to show or to test the player against.
  ASSERT_TRUE(FramesUntilNode(NODE_TYPE::BOSSELECTRICSHOCK, 320));
  ASSERT_TRUE(FramesUntilNode(NODE_TYPE::BOSSIDLE, 200));
  EXPECT_EQ(playerLogic->mHealth, 100);
  EXPECT_FALSE(g_s_Graphics->noShadows);
}

}  // namespace
