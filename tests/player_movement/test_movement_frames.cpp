// Whole frames of the player's movement state under the shipped player
// template, with physics: caps, Shift, ledges, jumps and landings.
#include <gtest/gtest.h>

#include "Engine/MovementLogicNodes/MovementSupport.h"
#include "Platform/VirtualKeys.h"
#include "tests/support/PlayerFixture.h"

namespace {

constexpr int kMovement = 4;
constexpr int kIdle = 5;
constexpr int kMoving = 6;
constexpr int kJumping = 7;

class MovementFrames : public test::PlayerFixture {
 protected:
  void Build() {
    Floor(0.0f);
    MakeCamera();
    MakeLight();
    marker = MakeElement("UIMakeNoise");
    MakePlayer();
    Start();
    TurnCamera(0.0f);  // W pushes along +x
  }
  // Frames with no key until the player stands still in the idle node.
  void Settle() {
    for (int i = 0; i < 30; ++i) Frame();
  }
  float HorizontalSpeed() const { return std::sqrt(body->mVelocity.x * body->mVelocity.x + body->mVelocity.z * body->mVelocity.z); }
  c_UI* marker = nullptr;
};

TEST_F(MovementFrames, Smoke) {
  Build();
  Settle();
  EXPECT_EQ(CurrentState(), kMovement);
  EXPECT_EQ(CurrentNode(), kIdle);
  EXPECT_EQ(body->mVelocity.y, 0.0f);
  EXPECT_TRUE(playerLogic->mOnGround);
  for (int i = 0; i < 120; ++i) Frame({'W'});
  EXPECT_EQ(CurrentNode(), kMoving);
  EXPECT_NEAR(HorizontalSpeed(), 2.5f, 1e-3f);
  EXPECT_EQ(body->mVelocity.y, 0.0f);
  printf("y %f x %f\n", playerTransform->mTrans.y, playerTransform->mTrans.x);
  for (int i = 0; i < 120; ++i) Frame({'W', vk::Shift});
  EXPECT_NEAR(HorizontalSpeed(), 6.0f, 1e-3f);
  printf("%s\n", Log().c_str());
}

}  // namespace
