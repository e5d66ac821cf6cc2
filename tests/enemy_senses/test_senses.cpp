// Sight, hearing and plain sight of a guard against geometry built in code:
// the range and height limits, the cone, each blocker against each sense, a
// hidden player, and the fallback of a chasing guard.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/enemy_senses/EnemyFixture.h"

namespace {

// The pivots of the guard and of the player, above a floor at 0.
constexpr float kEye = 1.0f;

// Checks what a guard at the origin perceives of one player, by calling the senses directly
// instead of running frames. Scene() places the floor, the guard and the player; a test then adds
// its blockers, calls Begin(), and only after that sets whether the player runs or which state
// someone is in. The senses are sight, hearing, plain sight, the view held by the guard's states,
// and the catch. Some tests also read the indicators or the voices played.
class Senses : public test::EnemyFixture {
 protected:
  // A floor, the guard at the origin facing +z, the player at `at`.
  void Scene(const Vector3f& at, float yaw = 0.0f) {
    Floor(0.0f);
    guard = Guard({0, kEye, 0}, yaw);
    MakePlayer(at);
  }
  c_Logic* guard = nullptr;
};

TEST_F(Senses, BoundaryTable) {
  // One row places the player and a blocker and names the answer of each sense. Sight and hearing
  // exclude their limits (30 and 15), while plain sight still holds at 30. The cone rows lie at
  // about 63 degrees (10 across, 5 ahead), which is outside, and 35 degrees (7 across, 10 ahead),
  // which is inside.
  struct Case {
    const char* label;
    Vector3f player;
    bool running;
    // Held back as a function because the blocker must go into the scene that Fresh() and Scene()
    // set up for this row.
    std::function<void()> build;
    bool sees, hears, plain;
  };
  auto none = [] {};
  const std::vector<Case> cases = {
      {"ahead, sneaking", {0, kEye, 10}, false, none, true, false, true},
      {"ahead, running", {0, kEye, 10}, true, none, true, true, true},
      {"just inside the sight range", {0, kEye, 29.9f}, false, none, true, false, true},
      {"exactly at the sight range", {0, kEye, 30}, false, none, false, false, true},
      {"beyond the sight range", {0, kEye, 30.1f}, false, none, false, false, false},
      {"running behind, just inside hearing", {0, kEye, -14.9f}, true, none, false, true, true},
      {"running behind, exactly at hearing range", {0, kEye, -15}, true, none, false, false, true},
      {"sneaking behind", {0, kEye, -5}, false, none, false, false, true},
      {"outside the cone at the side", {10, kEye, 5}, false, none, false, false, true},
      {"inside the cone's edge", {7, kEye, 10}, false, none, true, false, true},
      {"5 higher still sensed", {0, kEye + 5.0f, 10}, true, none, true, true, true},
      {"5.01 higher not sensed", {0, kEye + 5.01f, 10}, true, none, false, false, true},
      {"just above the pivot, out of the cone", {0, kEye + 4.0f, 0.1f}, true, none, false, true, true},
      {"a wall in between", {0, kEye, 10}, true,
       [this] { Blocker("Wall", {0, kEye, 5}); }, false, false, false},
      {"an Object in between blocks sight only", {0, kEye, 10}, true,
       [this] { Blocker("Object", {0, kEye, 5}); }, false, true, false},
      {"a WallNth box does not block", {0, kEye, 10}, true,
       [this] { Blocker("WallNth", {0, kEye, 5}); }, true, true, true},
      {"a plane in between", {0, kEye + 3.0f, 8}, true,
       [this] { Plane("Ceiling", {0, kEye + 1.5f, 4}, 3.0f); }, false, false, false},
      {"a wall beside the line", {0, kEye, 10}, true,
       [this] { Blocker("Wall", {8, kEye, 5}); }, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    Scene(c.player);
    c.build();
    Begin();
    playerLogic->mRunning = c.running;
    EXPECT_EQ(guard->CanSeePlayer(), c.sees);
    EXPECT_EQ(guard->CanHearPlayer(), c.hears);
    EXPECT_EQ(IsPlayerInPlainSight(EntityOf(guard)), c.plain);
  }
}

TEST_F(Senses, PlainSightHasNoHeightLimitAndTheBossViewNone) {
  // 20 up and 10 ahead is about 22.4 away, inside the range of 30, at a slope of about 63 degrees.
  // So the guard's own sight fails by height, and 80 degrees is wide enough for the state's view.
  Scene({0, kEye + 20.0f, 10});
  Begin();
  EXPECT_FALSE(guard->CanSeePlayer());
  EXPECT_TRUE(IsPlayerInPlainSight(EntityOf(guard)));
  // The boss's view: the state's owner supplies range and angle (80 degrees
  // takes in the steep line up to the player).
  guard->mViewAngle = 80.0f;
  ASSERT_NE(guard->mStateMachine, nullptr);
  ASSERT_FALSE(guard->mStateMachine->mStateList.empty());
  EXPECT_TRUE(guard->mStateMachine->mStateList.front()->CanSeePlayer());
}

TEST_F(Senses, ASwimmingPlayerIsHiddenFromEverySense) {
  // Five ahead and running would be seen and heard, so the swimming state alone makes the answers
  // below false.
  Scene({0, kEye, 5});
  Begin();
  playerLogic->mRunning = true;
  Put(playerLogic, STATE_TYPE::SWIMMING);
  EXPECT_FALSE(guard->CanSeePlayer());
  EXPECT_FALSE(guard->CanHearPlayer());
  EXPECT_FALSE(IsPlayerInPlainSight(EntityOf(guard)));
  EXPECT_FALSE(guard->mStateMachine->mStateList.front()->CanSeePlayer());
  EXPECT_TRUE(indicators->attached.empty());
}

TEST_F(Senses, AChasingGuardSeesThroughWallsAndBehindItsBack) {
  // The player is behind the guard, behind a wall and 3 lower: within the height limit of 5, and
  // about 20.2 away.
  Scene({0, kEye - 3.0f, -20});
  Blocker("Wall", {0, kEye, -10}, {5, 5, 0.2f});
  Begin();
  EXPECT_FALSE(guard->CanSeePlayer());
  Put(guard, STATE_TYPE::ALERTED);
  EXPECT_TRUE(guard->CanSeePlayer());
  EXPECT_EQ(indicators->attached, std::vector<std::string>{"Enemy"});
  // Still not beyond the range or the height limit.
  Move(player, {0, kEye - 3.0f, -31});
  EXPECT_FALSE(guard->CanSeePlayer());
  // 6 lower breaks the height limit although the distance, about 20.9, is still in range.
  Move(player, {0, kEye - 6.0f, -20});
  EXPECT_FALSE(guard->CanSeePlayer());
}

TEST_F(Senses, EverySenseIsFalseWithoutAPlayer) {
  Scene({0, kEye, 5});
  Begin();
  logic().mPlayerEntity = nullptr;
  // The chase is the state in which sight ignores walls and the catch is possible, so false here
  // comes from the missing player.
  Put(guard, STATE_TYPE::ALERTED);
  EXPECT_FALSE(guard->CanSeePlayer());
  EXPECT_FALSE(guard->CanHearPlayer());
  EXPECT_FALSE(guard->DetectPlayer());
  EXPECT_FALSE(guard->EnemyKillPlayer());
  EXPECT_FALSE(IsPlayerInPlainSight(EntityOf(guard)));
}

TEST_F(Senses, TheCatchNeedsTheChaseAndTouchingCapsules) {
  Scene({0, kEye, 0.8f});
  Begin();
  EXPECT_FALSE(guard->EnemyKillPlayer()) << "not chasing";
  Put(guard, STATE_TYPE::ALERTED);
  EXPECT_TRUE(guard->EnemyKillPlayer());
  NotePlays();
  // back() on an empty list is undefined, so the test stops here if no sound was played.
  ASSERT_FALSE(Plays().empty());
  EXPECT_TRUE(IsVoice(Plays().back().file, {10, 11, 12, 13, 14})) << Plays().back().file;
  Move(player, {0, kEye, 3});
  EXPECT_FALSE(guard->EnemyKillPlayer()) << "apart";
}

}  // namespace
