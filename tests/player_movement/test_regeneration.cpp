// The movement state's energy regeneration: counted in fixed steps, so the
// same per frame at any frame rate, and only below its threshold.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/PlayerFixture.h"

namespace {

class Regeneration : public test::PlayerFixture {
 protected:
  // The energy after each of `frames` frames of `dt`, starting from
  // `energy` in the frame the movement state is entered.
  std::vector<float> Run(float energy, float dt, int frames) {
    Floor(0.0f);
    MakeCamera();
    MakePlayer();
    Start();
    playerLogic->mShadowEnergy = energy;
    std::vector<float> seen;
    for (int i = 0; i < frames; ++i) {
      Frame({}, dt);
      seen.push_back(playerLogic->mShadowEnergy);
    }
    EXPECT_EQ(CurrentState(), 4);
    return seen;
  }
};

// The frame (1-based) in which the energy first differs from `from`, or 0.
int FirstChange(const std::vector<float>& seen, float from) {
  for (size_t i = 0; i < seen.size(); ++i) {
    if (seen[i] != from) return static_cast<int>(i) + 1;
  }
  return 0;
}

TEST_F(Regeneration, SameSequenceAtThirtyAndAHundredTwentyFramesPerSecond) {
  const std::vector<float> slow = Run(14.0f, 1.0f / 30.0f, 200);
  TearDown();
  SetUp();
  const std::vector<float> fast = Run(14.0f, 1.0f / 120.0f, 200);
  EXPECT_EQ(slow, fast);
  const int first = FirstChange(slow, 14.0f);
  EXPECT_TRUE(first == 61 || first == 62) << first;  // counted from the entry frame
  EXPECT_EQ(slow[first - 1], 19.0f);
  EXPECT_EQ(slow.back(), 29.0f);  // 14 -> 19 -> 24 -> 29, then it stays
  EXPECT_EQ(FirstChange(std::vector<float>(slow.begin() + first, slow.end()), 19.0f) > 55, true);
}

TEST_F(Regeneration, StopsAtTheThreshold) {
  Run(50.0f, 1.0f / 60.0f, 1);
  struct Case {
    float start, after;
  };
  for (const Case c : {Case{24.0f, 29.0f}, Case{24.99f, 29.99f}, Case{25.0f, 25.0f}, Case{80.0f, 80.0f}}) {
    SCOPED_TRACE(c.start);
    playerLogic->mShadowEnergy = c.start;
    for (int i = 0; i < 400; ++i) Frame();
    EXPECT_EQ(playerLogic->mShadowEnergy, c.after);
  }
}

TEST_F(Regeneration, OnlyForThePlayerTag) {
  Floor(0.0f);
  MakeCamera();
  MakePlayer();
  player->mTag = "NotThePlayer";
  Start();
  playerLogic->mShadowEnergy = 10.0f;
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_EQ(playerLogic->mShadowEnergy, 10.0f);
}

}  // namespace
