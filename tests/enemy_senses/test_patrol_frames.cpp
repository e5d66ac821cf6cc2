// A patrol's route frame by frame, an interrupted leg, and a worker touched
// by the player.
#include <gtest/gtest.h>

#include "Engine/EnemyStates/PatrolState.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/Transition.h"
#include "tests/enemy_senses/EnemyFixture.h"

namespace {

// Drives a patrolling enemy or a worker through whole engine frames and reads the outcome from its
// patrol state, transform and clip. Scene() places the floor, the walker at the origin and the
// player before it calls Begin(), so every test starts from a running scene. To interrupt or
// redirect the walker, the tests stun it or put states in by hand and let the next frames act on
// that.
constexpr float kY = 0.975f;
// A quarter second is exact in binary, so the leg's countdown can be compared with EXPECT_EQ: 6 -
// 23 x 0.25 is 0.25 with no rounding.
constexpr float kDt = 0.25f;

class PatrolFrames : public test::EnemyFixture {
 protected:
  void Scene(LOGIC_TYPES type, const Vector3f& playerAt = {40, kY, 40}) {
    Floor(0.0f);
    walker = Enemy(type == LOGIC_TYPES::WORKER ? "Worker" : "EnemyPatrol",
                   type == LOGIC_TYPES::WORKER ? "Worker" : "PatrolEnemy", type, {0, kY, 0});
    MakePlayer(playerAt);
    Begin();
  }
  PatrolState* Route() { return StateOfType<PatrolState>(walker, STATE_TYPE::PATROL); }
  c_Transform* Where() { return EntityOf(walker)->GetComponent<c_Transform>(); }
  uint32_t Clip() { return EntityOf(walker)->GetComponent<c_Graphics>()->currentAnim; }
  c_Logic* walker = nullptr;
};

TEST_F(PatrolFrames, WalksIdlesTurnsAboutAndWalksBack) {
  Scene(LOGIC_TYPES::PATROL);
  Frame({}, kDt);
  ASSERT_EQ(Current(walker), static_cast<int>(STATE_TYPE::PATROL));
  PatrolState* route = Route();
  EXPECT_EQ(route->patrolTimer, 5.75f);
  for (int i = 2; i <= 23; ++i) Frame({}, kDt);
  EXPECT_EQ(route->patrolTimer, 0.25f);
  EXPECT_EQ(Clip(), 1u);
  EXPECT_GT(Where()->mTrans.z, 0.1f) << "walked along its facing";
  EXPECT_NEAR(Where()->mTrans.x, 0.0f, 1e-4f);
  Frame({}, kDt);
  EXPECT_EQ(Clip(), 2u) << "the leg's end";
  // Frames 25 to 30 stand idle with the yaw still 0; the 31st makes the turn.
  for (int i = 25; i <= 30; ++i) Frame({}, kDt);
  EXPECT_EQ(Where()->mRotation.y, 0.0f);
  EXPECT_TRUE(route->mForwardLeg);
  Frame({}, kDt);
  EXPECT_EQ(Where()->mRotation.y, 180.0f) << "the half turn in one frame";
  EXPECT_TRUE(route->mBackLeg);
  EXPECT_FALSE(route->mForwardLeg);
  EXPECT_EQ(Clip(), 1u);
  EXPECT_EQ(route->patrolTimer, 5.75f) << "the return leg starts in the same frame";
}

TEST_F(PatrolFrames, AnInterruptedLegResumesFromWhereItWasLeft) {
  Scene(LOGIC_TYPES::PATROL);
  // Sixteen frames of 0.25 s take 4 s off the 6 s leg.
  for (int i = 0; i < 16; ++i) Frame({}, kDt);
  PatrolState* route = Route();
  ASSERT_EQ(route->patrolTimer, 2.0f);
  walker->mStunned = true;
  Frame({}, kDt);
  ASSERT_EQ(Current(walker), static_cast<int>(STATE_TYPE::ENEMYSTUN));
  const Vector3f left = route->mReturnPoint;
  EXPECT_TRUE(route->mReturning);
  Move(EntityOf(walker), {left.x + 3.0f, left.y, left.z});
  walker->mStunned = false;
  int frames = 0;
  // The limit of 600 frames ends the loop if the walker never arrives; the assertion below tells
  // the two exits apart.
  do {
    Frame();
  } while (route->mReturning && ++frames < 600);
  ASSERT_FALSE(route->mReturning);
  const Vector3f at = Where()->mTrans;
  // 0.0101 is 0.1 squared plus a little slack: back means within about 0.1 of the point, height
  // left out.
  EXPECT_LE((at.x - left.x) * (at.x - left.x) + (at.z - left.z) * (at.z - left.z), 0.0101f);
  EXPECT_EQ(Where()->mRotation.y, route->mStartYaw);
  EXPECT_EQ(route->patrolTimer, 2.0f) << "the rest of the leg is still to walk";
}

TEST_F(PatrolFrames, AWorkerTouchedBySwimmingOrStretchingPlayerKeepsWalking) {
  struct Case {
    STATE_TYPE player;
    bool cowers;
  };
  for (const Case& c : {Case{STATE_TYPE::SWIMMING, false}, Case{STATE_TYPE::STRETCHING, false},
                        Case{STATE_TYPE::MOVEMENT, true}}) {
    SCOPED_TRACE(static_cast<int>(c.player));
    Fresh();
    Scene(LOGIC_TYPES::WORKER, {0, kY, -0.8f});  // touching, behind its back
    Frame();
    // The player's own transitions stay out of it.
    for (Transition* t : playerLogic->mStateMachine->mTransitions) delete t;
    playerLogic->mStateMachine->mTransitions.clear();
    Put(playerLogic, c.player);
    Put(walker, STATE_TYPE::PATROL);
    // The patrol is entered by hand, and both bodies return to their touching places, as the frame
    // above may have moved them.
    Route()->OnEnter();
    Move(EntityOf(walker), {0, kY, 0});
    Move(player, {0, kY, -0.8f});
    Frame();
    Frame();
    EXPECT_EQ(Current(walker) == static_cast<int>(STATE_TYPE::COWER), c.cowers);
  }
}

}  // namespace
