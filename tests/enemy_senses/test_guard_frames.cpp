// Guards and workers with the shipped templates, frame by frame: heard,
// pointed at, chased and caught; lost and back at the post; a worker's call.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/EnemyStates/CoweringState.h"
#include "Engine/EnemyStates/PatrolState.h"
#include "Engine/EnemyStates/UnalertedState.h"
#include "Engine/Graphics/c_Graphics.h"
#include "tests/enemy_senses/EnemyFixture.h"

namespace {

// The pivots stand this high above the floor at 0, as the player's does.
constexpr float kY = 0.975f;
// Plain integers, because Current() returns the state's type as one, or -1 when there is no
// machine or current state.
constexpr int kUnalerted = static_cast<int>(STATE_TYPE::UNALERTED);
constexpr int kPointing = static_cast<int>(STATE_TYPE::POINTING);
constexpr int kAlerted = static_cast<int>(STATE_TYPE::ALERTED);
constexpr int kLostSight = static_cast<int>(STATE_TYPE::LOST_SIGHT);
constexpr int kKill = static_cast<int>(STATE_TYPE::KILL);

class GuardFrames : public test::EnemyFixture {
 protected:
  // Everything is placed before Begin(), which starts the scene and then positions the colliders.
  // The guard stands at the origin facing +z, so a negative z puts the player behind it.
  void Scene(const Vector3f& playerAt) {
    Floor(0.0f);
    guard = Guard({0, kY, 0});
    MakePlayer(playerAt);
    Begin();
    Frame();
  }
  // Frames until the guard is in the state; how many (-1: not within n).
  int FramesUntil(int state, int n) {
    // The state is read after each frame and counting starts at 1, so a result of 2 means the
    // second frame from the call.
    for (int i = 1; i <= n; ++i) {
      Frame();
      if (Current(guard) == state) return i;
    }
    return -1;
  }
  // The clip the guard plays has come to its end.
  void ClipEnds(c_Logic* who) { EntityOf(who)->GetComponent<c_Graphics>()->isDoneOnce = true; }
  Vector3f GuardAt() { return EntityOf(guard)->GetComponent<c_Transform>()->mTrans; }
  c_Logic* guard = nullptr;
};

TEST_F(GuardFrames, ARunningPlayerBehindIsHeardPointedAtChasedAndCaught) {
  for (bool godMode : {false, true}) {
    SCOPED_TRACE(godMode);
    // Health, states and indicator counts would carry over, so each mode gets a new world.
    Fresh();
    Scene({0, kY, -10});
    ASSERT_EQ(Current(guard), kUnalerted);
    logic().mGodMode = godMode;
    playerLogic->mRunning = true;
    // Heard at 10 of a hearing range of 15: 1.5 per second, 2 s to fill.
    const int frames = FramesUntil(kPointing, 200);
    // The meter is full at 3, and 3 / 1.5 is 2 seconds, or 120 frames at 60 per second.
    EXPECT_NEAR(frames, 120, 2);
    ClipEnds(guard);
    // The clip's end does not switch the state at once: the guard is alerted on the second frame,
    // not the first.
    EXPECT_EQ(FramesUntil(kAlerted, 2), 2);
    const int chase = FramesUntil(kKill, 240);
    ASSERT_GT(chase, 0) << "caught on touch";
    // Reaching the kill state costs no health yet; the damage comes when its clip ends.
    EXPECT_EQ(playerLogic->mHealth, 100);
    // Taken as a baseline, so only releases caused by the end of the kill are counted.
    const int releasedBefore = indicators->allReleased;
    ClipEnds(guard);
    Frame();
    EXPECT_EQ(playerLogic->mHealth, godMode ? 100 : 0);
    EXPECT_EQ(indicators->allReleased - releasedBefore, godMode ? 0 : 1);
    EXPECT_TRUE(guard->mChangeState) << "the kill is done either way";
  }
}

TEST_F(GuardFrames, ASneakingPlayerBehindIsNeverHeard) {
  Scene({0, kY, -10});
  // 300 frames is more than twice what the running player needed at the same distance, and the
  // meter must not have moved at all.
  EXPECT_EQ(FramesUntil(kPointing, 300), -1);
  EXPECT_EQ(guard->mHiddenFactor, 0.0f);
}

TEST_F(GuardFrames, LostSightTimesOutAndTheGuardWalksBackToItsPost) {
  Scene({0, kY, 8});
  EXPECT_GT(FramesUntil(kPointing, 200), 0);
  ClipEnds(guard);
  EXPECT_EQ(FramesUntil(kAlerted, 2), 2);
  for (int i = 0; i < 30; ++i) Frame();  // half a second of chase
  EXPECT_GT(GuardAt().z, 0.5f);
  Move(player, {0, kY, 60});
  // The meter drains from full at 1.5 per second: 2 s.
  EXPECT_NEAR(FramesUntil(kLostSight, 200), 120, 3);
  // Five seconds of standing, then the post.
  EXPECT_NEAR(FramesUntil(kUnalerted, 400), 300, 3);
  auto* post = StateOfType<UnalertedState>(guard, STATE_TYPE::UNALERTED);
  // The state is already unalerted while the guard is still walking; mReturning falls only on
  // arrival. The limit keeps a stuck guard from looping forever.
  for (int i = 0; i < 600 && post->mReturning; ++i) Frame();
  EXPECT_FALSE(post->mReturning);
  const Vector3f at = GuardAt();
  // Arrival is a squared distance of at most 0.5, about 0.71 units, plus a little slack.
  EXPECT_LE(at.x * at.x + at.z * at.z, 0.5f + 1e-3f);
  EXPECT_EQ(EntityOf(guard)->GetComponent<c_Transform>()->mRotation.y, 0.0f) << "facing as at the post";
}

TEST_F(GuardFrames, ThePostsTolerance) {
  struct Case {
    float offset;
    bool walksBack;
  };
  // The two offsets straddle that tolerance: 0.6 squared is 0.36, near enough to stay, and 0.8
  // squared is 0.64, far enough to walk.
  for (const Case& c : {Case{0.6f, false}, Case{0.8f, true}}) {
    SCOPED_TRACE(c.offset);
    Fresh();
    Scene({0, kY, -60});
    Move(EntityOf(guard), {c.offset, kY, 0});
    Frame();
    auto* post = StateOfType<UnalertedState>(guard, STATE_TYPE::UNALERTED);
    EXPECT_EQ(post->mMoving, c.walksBack);
    // The post lies towards -x from the guard. Yaw 0 faces +z, so walking there means -90 degrees.
    EXPECT_FLOAT_EQ(EntityOf(guard)->GetComponent<c_Transform>()->mRotation.y, c.walksBack ? -90.0f : 0.0f);
  }
}

class WorkerCall : public test::EnemyFixture {
 protected:
  c_Logic* Worker(const Vector3f& at) { return Enemy("Worker", "Worker", LOGIC_TYPES::WORKER, at); }
  CoweringState* Cowering(c_Logic* worker) { return StateOfType<CoweringState>(worker, STATE_TYPE::COWER); }
  // Guards and patrols keep the flag in different states, so whichever one the machine lists is
  // read. A guard without a machine lists neither and counts as not called.
  static bool Called(c_Logic* guard) {
    auto* post = StateOfType<UnalertedState>(guard, STATE_TYPE::UNALERTED);
    if (post) return post->mCalledByWorker;
    auto* route = StateOfType<PatrolState>(guard, STATE_TYPE::PATROL);
    return route && route->mCalledByWorker;
  }
};

TEST_F(WorkerCall, TheNearestGuardWithinReachAndHeightIsCalled) {
  Floor(0.0f);
  MakePlayer({40, kY, 40});
  c_Logic* worker = Worker({0, kY, 0});
  // Only 3 away on the ground but 6 higher, so it would beat the guard at 8 if height were
  // ignored.
  c_Logic* high = Guard({3, kY + 6.0f, 0}, 0.0f, "EnemyHigh");
  c_Logic* far = Guard({12, kY, 0}, 0.0f, "EnemyFar");
  c_Logic* near = Guard({0, kY, 8}, 0.0f, "EnemyNear");
  c_Logic* patrol = Enemy("EnemyPatrol", "PatrolEnemy", LOGIC_TYPES::PATROL, {0, kY, -5});
  c_Logic* bare = Guard({0, kY, 2}, 0.0f, "EnemyWithoutMachine");
  Begin();
  Frame();
  // Deleted after the first frame, and the pointer cleared, because the fixture's lookups test it
  // for null before following it.
  delete bare->mStateMachine;
  bare->mStateMachine = nullptr;
  auto nobodyCalled = [&] {
    for (c_Logic* g : {high, far, near, patrol}) EXPECT_FALSE(Called(g)) << EntityOf(g)->mName;
  };
  // Nearest, without a machine: chosen, and it cannot answer.
  Cowering(worker)->CallNearestGuard();
  // The call does not fall through to the next nearest guard when the chosen one cannot answer.
  nobodyCalled();
  // Nearest, a patrol that chases: not called.
  Move(EntityOf(bare), {50, kY, 50});
  // Only the current state is swapped, without entering it. With the bare guard moved away, the
  // patrol at 5 is now the nearest.
  Put(patrol, STATE_TYPE::ALERTED);
  Cowering(worker)->CallNearestGuard();
  nobodyCalled();
  // Nearest, the patrol on its route.
  Put(patrol, STATE_TYPE::PATROL);
  Cowering(worker)->CallNearestGuard();
  EXPECT_TRUE(Called(patrol));
  // Cleared by hand, so that a later true could only come from a new call.
  StateOfType<PatrolState>(patrol, STATE_TYPE::PATROL)->mCalledByWorker = false;
  // Out of the patrol's reach: the guard at 8 wins over the one at 12 and
  // the one 6 higher.
  Move(EntityOf(patrol), {0, kY, -25});
  // Earlier sounds are gathered and then dropped, so the single play expected below belongs to
  // this call.
  NotePlays();
  ForgetPlays();
  Cowering(worker)->CallNearestGuard();
  EXPECT_FALSE(Called(high));
  EXPECT_FALSE(Called(far));
  EXPECT_FALSE(Called(patrol));
  ASSERT_TRUE(Called(near));
  EXPECT_EQ(StateOfType<UnalertedState>(near, STATE_TYPE::UNALERTED)->mCaller.Get(), worker);
  NotePlays();
  ASSERT_EQ(Plays().size(), 1u);
  EXPECT_EQ(Plays().back().entity, "EnemyNear");
  EXPECT_TRUE(IsVoice(Plays().back().file, {20, 21, 22, 23, 24})) << Plays().back().file;
}

TEST_F(WorkerCall, TheCalledGuardArrivesAndTheCoweringEndsWithItsClip) {
  Floor(0.0f);
  MakePlayer({40, kY, 40});
  c_Logic* worker = Worker({0, kY, 0});
  c_Logic* guard = Guard({0, kY, 8});
  Begin();
  Frame();
  ASSERT_EQ(Current(guard), kUnalerted);
  Put(worker, STATE_TYPE::COWER);
  // Put() does not enter the state, so it is entered by hand; entering is what calls the guard.
  Cowering(worker)->OnEnter();
  ASSERT_TRUE(Called(guard));
  auto* g = EntityOf(guard)->GetComponent<c_Graphics>();
  int frames = 0;
  // Clip 22 marks the guard's arrival; the frame limit turns a guard that never arrives into a
  // failed assertion.
  while (g->currentAnim != 22 && frames < 600) {
    Frame();
    ++frames;
  }
  ASSERT_EQ(g->currentAnim, 22u) << "reached the worker";
  const Vector3f at = EntityOf(guard)->GetComponent<c_Transform>()->mTrans;
  // 4.41 is 2.1 squared. With the lower bound of 3, the guard must stop between about 1.7 and 2.1
  // units away, with some slack on the far side.
  EXPECT_LE(at.x * at.x + at.z * at.z, 4.41f + 0.2f);
  EXPECT_GT(at.x * at.x + at.z * at.z, 3.0f) << "stops beside the worker";
  g->isDoneOnce = true;
  Frame();
  // The end of the guard's clip finishes the call and starts the worker's own clip, but the worker
  // goes on cowering until that one ends too.
  EXPECT_FALSE(Called(guard));
  auto* w = EntityOf(worker)->GetComponent<c_Graphics>();
  EXPECT_EQ(w->currentAnim, 24u);
  EXPECT_EQ(indicators->alertReleased, std::vector<std::string>{"Worker"});
  EXPECT_FALSE(worker->mChangeState);
  w->isDoneOnce = true;
  Frame();  // the worker's signal
  // The change may be either requested or already made in this frame; one frame later it must be
  // made.
  EXPECT_TRUE(worker->mChangeState || Current(worker) != static_cast<int>(STATE_TYPE::COWER));
  Frame();
  EXPECT_NE(Current(worker), static_cast<int>(STATE_TYPE::COWER)) << "cowering ends with the clip";
}

TEST_F(WorkerCall, AWorkerDestroyedMeanwhileSendsTheGuardBack) {
  Floor(0.0f);
  MakePlayer({40, kY, 40});
  c_Logic* worker = Worker({0, kY, 0});
  c_Logic* guard = Guard({0, kY, 8});
  Begin();
  Frame();
  Put(worker, STATE_TYPE::COWER);
  Cowering(worker)->OnEnter();
  for (int i = 0; i < 20; ++i) Frame();
  Entity* w = EntityOf(worker);
  factory().QueueEntityDestroy(w->mID, w);
  // Queueing alone destroys nothing; the factory's update does. The worker's pointers must not be
  // used after this.
  factory().Update();
  Frame();
  EXPECT_FALSE(Called(guard));
  for (int i = 0; i < 600; ++i) Frame();
  const Vector3f at = EntityOf(guard)->GetComponent<c_Transform>()->mTrans;
  // This guard's post is at z = 8, hence the subtraction.
  EXPECT_LE(at.x * at.x + (at.z - 8) * (at.z - 8), 0.5f + 1e-3f) << "back at the post";
}

}  // namespace
