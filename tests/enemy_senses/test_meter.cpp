// The detection meter over time, the drain while a chase has lost the
// player, and a called guard's plain-sight test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/EnemyStates/UnalertedState.h"
#include "tests/enemy_senses/EnemyFixture.h"

namespace {

constexpr float kY = 1.0f;

class Meter : public test::EnemyFixture {
 protected:
  // No frame is run here: the tests call the detection themselves, so the meter changes only by
  // the time steps they choose.
  void Scene(const Vector3f& at) {
    Floor(0.0f);
    guard = Guard({0, kY, 0});
    MakePlayer(at);
    Begin();
  }
  // The time step is set before each call, as the detection reads it from the engine's timer.
  bool Detect(float dt) {
    engine.timer.dt = dt;
    return guard->DetectPlayer();
  }
  // Counts over all plays noted so far, so the result grows from 1 to 2 within one test.
  int AlertVoices() {
    NotePlays();
    int n = 0;
    for (const Play& p : Plays()) n += IsVoice(p.file, {30, 31, 32, 34});
    return n;
  }
  c_Logic* guard = nullptr;
};

TEST_F(Meter, RisesClampsHoldsFallsAndRearmsTheVoice) {
  Scene({0, kY, 10});  // seen at a third of the range: 2.7 per second
  for (int i = 1; i <= 4; ++i) {
    EXPECT_FALSE(Detect(0.25f)) << i;
    // 2.7 * 0.25 is 0.675 per call, so four calls reach 2.7; the fifth would give 3.375 and is cut
    // to 3.
    EXPECT_NEAR(guard->mHiddenFactor, 0.675f * static_cast<float>(i), 1e-4f);
  }
  EXPECT_TRUE(Detect(0.25f));
  EXPECT_EQ(guard->mHiddenFactor, 3.0f) << "the overshoot is clamped in the same call";
  EXPECT_EQ(AlertVoices(), 1);
  EXPECT_FALSE(guard->mAlertVoiceReady);

  Move(player, {0, kY, 40});
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Detect(0.25f)) << "held for a second, " << i;
  EXPECT_FALSE(Detect(0.25f));
  // After the held second the meter falls by 1.5 * 0.25 = 0.375, from 3 to 2.625.
  EXPECT_FLOAT_EQ(guard->mHiddenFactor, 2.625f);
  EXPECT_FLOAT_EQ(guard->mPrevHiddenFactor, 3.0f);
  // Six more calls leave 2.625 - 2.25 = 0.375, so the indicators are still held; the seventh
  // reaches 0, releases them and readies the voice again.
  for (int i = 0; i < 6; ++i) Detect(0.25f);
  EXPECT_GT(guard->mHiddenFactor, 0.0f);
  EXPECT_TRUE(indicators->released.empty());
  Detect(0.25f);
  EXPECT_EQ(guard->mHiddenFactor, 0.0f);
  EXPECT_TRUE(guard->mAlertVoiceReady);
  EXPECT_EQ(indicators->released, std::vector<std::string>{"Enemy"});

  Move(player, {0, kY, 10});
  Detect(0.25f);
  EXPECT_EQ(AlertVoices(), 2) << "the next sighting calls out again";
}

TEST_F(Meter, HeardAtTheEdgeOfHearing) {
  Scene({0, kY, -14});
  playerLogic->mRunning = true;
  Detect(0.5f);
  // The hearing rate is range over distance, 15 / 14 per second, here for half a second: about
  // 0.54.
  EXPECT_NEAR(guard->mHiddenFactor, 0.5f * 15.0f / 14.0f, 1e-5f);
  playerLogic->mRunning = false;
  Detect(0.5f);
  EXPECT_NEAR(guard->mHiddenFactor, 0.5f * 15.0f / 14.0f, 1e-5f) << "sneaking is not heard; the meter holds";
}

TEST_F(Meter, SeenWhileAbsorbingShowsTheIndicatorsButAddsNothing) {
  Scene({0, kY, 10});
  for (STATE_TYPE busy : {STATE_TYPE::ABSORBING, STATE_TYPE::LIGHTSWITCHING}) {
    SCOPED_TRACE(static_cast<int>(busy));
    Put(playerLogic, busy);
    // Set to a nonzero value, so that the reset to 0 proves the player was seen.
    guard->mUnseenTime = 0.5f;
    indicators->Forget();
    EXPECT_FALSE(Detect(0.25f));
    EXPECT_EQ(guard->mHiddenFactor, 0.0f);
    EXPECT_EQ(guard->mUnseenTime, 0.0f);
    EXPECT_EQ(indicators->attached, std::vector<std::string>{"Enemy"});
  }
  EXPECT_EQ(AlertVoices(), 0);
}

TEST_F(Meter, APlayerAtThePivotFillsTheMeterWithoutDividingByZero) {
  // With a zero time step, 15 / 0 * 0 would be NaN; the meter must be full even though no time has
  // passed.
  for (float dt : {1.0f / 60.0f, 0.0f}) {
    SCOPED_TRACE(dt);
    Fresh();
    Scene({0, kY, 0});
    playerLogic->mRunning = true;
    EXPECT_TRUE(Detect(dt));
    EXPECT_EQ(guard->mHiddenFactor, 3.0f);
    EXPECT_FALSE(std::isnan(guard->mHiddenFactor));
  }
  // Sneaking there: out of the cone and not heard.
  playerLogic->mRunning = false;
  guard->mHiddenFactor = 0.0f;
  EXPECT_FALSE(Detect(0.0f));
  EXPECT_EQ(guard->mHiddenFactor, 0.0f);
}

TEST_F(Meter, ACalledGuardDetectsByPlainSightAtOnce) {
  Scene({0, kY, -10});  // behind its back
  Put(guard, STATE_TYPE::UNALERTED);
  auto* post = StateOfType<UnalertedState>(guard, STATE_TYPE::UNALERTED);
  ASSERT_NE(post, nullptr);
  // Behind the guard and sneaking, the player is neither seen nor heard.
  EXPECT_FALSE(Detect(0.25f));
  post->mCalledByWorker = true;
  guard->mHiddenFactor = 0.0f;
  // Only the flag has changed: a called guard needs a clear line to the player, whichever way it
  // faces.
  EXPECT_TRUE(Detect(0.25f));
  EXPECT_EQ(guard->mHiddenFactor, 0.0f) << "the meter is not touched";
  Blocker("Wall", {0, kY, -5});
  // The wall blocks the view only once its collider has been placed.
  g_s_Physics->UpdateColliders();
  EXPECT_FALSE(Detect(0.25f));
}

TEST_F(Meter, OutOfSightDrainsAtOnceFasterFromASwimmer) {
  struct Case {
    bool swimming;
    float dt;
    int calls;
  };
  // 3 / (1.5 * 0.25) is 8 calls. For a swimmer three calls of 0.1 s must be enough and two must
  // not, so that drain lies between 10 and 15 per second.
  for (const Case& c : {Case{false, 0.25f, 8}, Case{true, 0.1f, 3}}) {
    SCOPED_TRACE(c.swimming);
    Fresh();
    Scene({0, kY, 40});
    if (c.swimming) Put(playerLogic, STATE_TYPE::SWIMMING);
    guard->mHiddenFactor = 3.0f;
    engine.timer.dt = c.dt;
    for (int i = 1; i < c.calls; ++i) EXPECT_FALSE(guard->PlayerOutOfSight()) << i;
    EXPECT_GT(guard->mHiddenFactor, 0.0f);
    EXPECT_TRUE(guard->PlayerOutOfSight());
    EXPECT_EQ(guard->mHiddenFactor, 0.0f);
    EXPECT_EQ(static_cast<int>(indicators->released.size()), c.calls) << "released every frame";
    NotePlays();
    ASSERT_FALSE(Plays().empty());
    EXPECT_TRUE(IsVoice(Plays().back().file, {6, 7, 8, 9})) << Plays().back().file;
  }
  // Seen again: full at once.
  Put(playerLogic, STATE_TYPE::MOVEMENT);
  Move(player, {0, kY, 10});
  EXPECT_FALSE(guard->PlayerOutOfSight());
  EXPECT_EQ(guard->mHiddenFactor, 3.0f);
}

}  // namespace
