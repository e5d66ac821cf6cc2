// Direction and facing: the camera-relative heading over key combinations
// and camera orientations, the per-frame turn blend across 0/360, and the
// same rules seen through whole frames of the nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/MovementLogicNodes/MovementSupport.h"
#include "Platform/VirtualKeys.h"
#include "tests/support/PlayerFixture.h"

namespace {

using movement::Heading;
using movement::HeadingFrom;

// Which of the four movement keys are held, in the order HeadingFrom takes them.
struct Keys {
  bool w, a, s, d;
};

// Each case hands HeadingFrom a camera and the four keys, then checks the turn, the angle and the
// push. The angle follows from the push: its x part gives the angle off +x, and a positive z part
// mirrors that to 360 minus it. W+D under the +x camera pushes along (h, 0, h), 45 degrees off +x,
// and so comes out as 315.
TEST(Heading, KeyCombinationsByCameraOrientation) {
  // A push has unit length, so a diagonal one has sqrt(0.5) on each axis: 0.5 + 0.5 = 1.
  const float h = std::sqrt(0.5f);
  struct Case {
    const char* label;
    Vector3f front, right;
    Keys keys;
    bool turns;
    float theta;  // when it turns
    Vector3f force;
  };
  const Vector3f alongX{1, 0, 0}, rightOfX{0, 0, 1};
  // Under this camera W has no x part and D has one, so the key that turns the player is D instead
  // of W.
  const Vector3f alongZ{0, 0, 1}, rightOfZ{-1, 0, 0};
  const Vector3f backX{-1, 0, 0}, rightOfBackX{0, 0, -1};
  const std::vector<Case> cases = {
      {"+x: W", alongX, rightOfX, {true, false, false, false}, true, 0.0f, {1, 0, 0}},
      {"+x: S", alongX, rightOfX, {false, false, true, false}, true, 180.0f, {-1, 0, 0}},
      {"+x: W+D (dz > 0 mirrors)", alongX, rightOfX, {true, false, false, true}, true, 315.0f, {h, 0, h}},
      {"+x: W+A", alongX, rightOfX, {true, true, false, false}, true, 45.0f, {h, 0, -h}},
      {"+x: D alone moves along z, facing stays", alongX, rightOfX, {false, false, false, true}, false, 0, {0, 0, 1}},
      {"+x: W+S cancel", alongX, rightOfX, {true, false, true, false}, false, 0, {0, 0, 0}},
      {"+x: A+D cancel", alongX, rightOfX, {false, true, false, true}, false, 0, {0, 0, 0}},
      {"+x: all four cancel", alongX, rightOfX, {true, true, true, true}, false, 0, {0, 0, 0}},
      {"+z: W pushes, facing stays", alongZ, rightOfZ, {true, false, false, false}, false, 0, {0, 0, 1}},
      {"+z: D", alongZ, rightOfZ, {false, false, false, true}, true, 180.0f, {-1, 0, 0}},
      {"+z: W+D", alongZ, rightOfZ, {true, false, false, true}, true, 225.0f, {-h, 0, h}},
      {"-x: W", backX, rightOfBackX, {true, false, false, false}, true, 180.0f, {-1, 0, 0}},
      {"-x: W+A", backX, rightOfBackX, {true, true, false, false}, true, 225.0f, {-h, 0, h}},
      {"no key", alongX, rightOfX, {false, false, false, false}, false, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Heading got = HeadingFrom(c.front, c.right, c.keys.w, c.keys.a, c.keys.s, c.keys.d);
    EXPECT_EQ(got.turns, c.turns);
    if (c.turns) {
      EXPECT_NEAR(got.theta, c.theta, 1e-4f);
    }
    // Outside the branch above on purpose: theta has to stay in [0, 360) even when nothing turns
    // and its exact value is left open.
    EXPECT_GE(got.theta, 0.0f);
    EXPECT_LT(got.theta, 360.0f);
    EXPECT_NEAR(got.force.x, c.force.x, 1e-6f);
    EXPECT_EQ(got.force.y, 0.0f);
    EXPECT_NEAR(got.force.z, c.force.z, 1e-6f);
  }
}

// The yaw is the stored rotation, 90 degrees ahead of the heading; theta is the wanted heading.
// The blend goes a fifth of the shorter way. Yaw 91 is heading 1, and 340 lies 21 degrees below
// it, so the step is -4.2: the heading becomes -3.2, wraps to 356.8 and is stored as 446.8.
TEST(Heading, TurnBlendWrapsBothWaysAcrossZero) {
  struct Case {
    const char* label;
    float yaw, theta, expected;
  };
  const std::vector<Case> cases = {
      {"a fifth of the way", 90.0f, 90.0f, 108.0f},
      {"already there", 180.0f, 90.0f, 180.0f},
      {"short way down across 0", 90.0f, 350.0f, 448.0f},
      {"short way down, below 0 wraps to 356.8", 91.0f, 340.0f, 446.8f},
      {"short way up across 360", 440.0f, 10.0f, 444.0f},
      {"short way up, past 360 wraps to 3.2", 449.0f, 20.0f, 93.2f},
      {"exactly 180 apart blends directly", 90.0f, 180.0f, 126.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_NEAR(movement::BlendedYaw(c.yaw, c.theta), c.expected, 1e-3f);
  }
}

class FacingFrames : public test::PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    Floor(0.0f);
    MakeCamera();
    MakeLight();
    MakeElement("UIMakeNoise");
    MakePlayer();
    Start();
    // Frames without keys let the player settle, so the tests start from a body at rest.
    for (int i = 0; i < 5; ++i) Frame();
  }
  void Aim(const Vector3f& front, const Vector3f& right) {
    c_Camera& c = g_s_Graphics->ActiveCamera();
    c.Front = front;
    c.Right = right;
  }
};

TEST_F(FacingFrames, OppositeKeysEnterTheMovingNodeWithoutForceOrTurn) {
  Aim({1, 0, 0}, {0, 0, 1});
  // Compared exactly below, so even one blend step would show: this is heading 33, and a fifth of
  // the way to 0 would already be 6.6 degrees.
  playerTransform->mRotation = Vector3f{0, 123.0f, 0};
  Frame({'W', 'S'});
  EXPECT_EQ(CurrentNode(), 6);  // the INPUT checker saw a key
  EXPECT_EQ(playerTransform->mRotation.y, 123.0f);
  EXPECT_EQ(body->mVelocity.x, 0.0f);
  EXPECT_EQ(body->mVelocity.z, 0.0f);
}

TEST_F(FacingFrames, CameraAlongZLeavesTheFacingButPushes) {
  Aim({0, 0, 1}, {-1, 0, 0});
  playerTransform->mRotation = Vector3f{0, 42.0f, 0};
  for (int i = 0; i < 10; ++i) Frame({'W'});
  EXPECT_EQ(playerTransform->mRotation.y, 42.0f);
  EXPECT_GT(playerTransform->mTrans.z, 0.01f);
  EXPECT_NEAR(playerTransform->mTrans.x, 0.0f, 1e-5f);
}

TEST_F(FacingFrames, MovingBlendsTheTurnJumpingTurnsAtOnce) {
  Aim({1, 0, 0}, {0, 0, 1});
  playerTransform->mRotation = Vector3f{0, 90.0f, 0};
  Frame({'W', 'A'});  // theta 45: a fifth of the way from 0
  EXPECT_EQ(CurrentNode(), 6);
  EXPECT_NEAR(playerTransform->mRotation.y, 99.0f, 1e-4f);
  // Back to node 5 first, because Space pressed while moving jumps without leaving node 6.
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_EQ(CurrentNode(), 5);
  Frame({vk::Space});
  ASSERT_EQ(CurrentNode(), 7);
  // Stored as 180 + 90 = 270. A blend from 99 would have covered a fifth of 171 degrees and given
  // 133.2.
  Frame({'S'});  // theta 180, set whole
  EXPECT_EQ(playerTransform->mRotation.y, 270.0f);
}

}  // namespace
