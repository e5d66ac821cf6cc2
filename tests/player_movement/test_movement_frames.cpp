// Whole frames of the player's movement state under the shipped player
// template, with physics: speed caps, Shift mid-move, a ledge, jumps,
// landings and the prompt sound, and the movement lock.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/MovementLogicNodes/MovementSupport.h"
#include "Platform/Sound/SoundLibrary.h"
#include "Platform/VirtualKeys.h"
#include "tests/support/PlayerFixture.h"

namespace {

constexpr int kMovement = 4;
constexpr int kIdle = 5;
constexpr int kMoving = 6;
constexpr int kJumping = 7;

using movement::kSneakLoop;
using movement::kWalkLoop;

bool ChannelSounds(snd::Channel channel) {
  float volume = 0.0f;
  return snd::GetVolume(channel, &volume) == snd::kOk;
}

class MovementFrames : public test::PlayerFixture {
 protected:
  void Build(float floorHalf = 20.0f) {
    Floor(0.0f, {0, 0, 0}, floorHalf);
    MakeCamera();
    MakeLight();
    marker = MakeElement("UIMakeNoise");
    Add<c_Transform>(factory().FindEntity(marker->entityID));
    MakePlayer();
    Start();
    TurnCamera(0.0f);  // W pushes along +x
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_EQ(CurrentState(), kMovement);
    ASSERT_EQ(CurrentNode(), kIdle);
  }
  // The input and logic of a frame, without the physics step that would
  // spend the forces.
  void LogicOnly(std::initializer_list<int> held) {
    ReleaseAllKeys();
    for (int code : held) g_VirtualKeyState.Set(code, VirtualKeyState::kDown);
    engine.timer.dt = 1.0f / 60.0f;
    g_s_Input->Update();
    g_s_Logic->Update();
  }
  float HorizontalSpeed() const { return std::hypot(body->mVelocity.x, body->mVelocity.z); }
  c_UI* marker = nullptr;
};

TEST_F(MovementFrames, SneakingAndRunningSpeedCaps) {
  Build();
  EXPECT_TRUE(playerLogic->mOnGround);
  for (int i = 0; i < 90; ++i) Frame({'W'});
  EXPECT_EQ(CurrentNode(), kMoving);
  EXPECT_NEAR(HorizontalSpeed(), 2.5f, 1e-3f);
  EXPECT_EQ(body->mVelocity.y, 0.0f);
  EXPECT_NEAR(playerTransform->mTrans.y, kStandHeight, 1e-3f);
  EXPECT_FALSE(playerLogic->mRunning);
  EXPECT_TRUE(StreamPlaying(kSneakLoop));
  EXPECT_FALSE(StreamPlaying(kWalkLoop));
  for (int i = 0; i < 90; ++i) Frame({'W', vk::Shift});
  EXPECT_NEAR(HorizontalSpeed(), 6.0f, 1e-3f);
  EXPECT_TRUE(playerLogic->mRunning);
  EXPECT_TRUE(StreamPlaying(kWalkLoop));
  EXPECT_FALSE(StreamPlaying(kSneakLoop));
  // Leaving the node stops the body and the running.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(CurrentNode(), kIdle);
  EXPECT_FALSE(playerLogic->mRunning);
  EXPECT_FALSE(marker->display);
  EXPECT_EQ(HorizontalSpeed(), 0.0f);
  EXPECT_FALSE(StreamPlaying(kWalkLoop));
}

TEST_F(MovementFrames, ShiftSwitchesCapForceMarkerAndClipInTheSameFrame) {
  Build();
  for (int i = 0; i < 20; ++i) Frame({'W'});
  ASSERT_EQ(graphics->currentAnim, 19u);
  LogicOnly({'W', vk::Shift});
  EXPECT_EQ(body->mSpeedLimit, 6.0f);
  EXPECT_NEAR(body->mTotalForce.x, 200.0f, 1e-3f);
  EXPECT_EQ(graphics->currentAnim, 7u);
  EXPECT_TRUE(playerLogic->mRunning);
  EXPECT_TRUE(marker->display);
  const Vector3f at = factory().FindEntity(marker->entityID)->GetComponent<c_Transform>()->mTrans;
  EXPECT_EQ(at.x, playerTransform->mTrans.x);
  EXPECT_EQ(at.y, playerTransform->mTrans.y - 0.9f);
  g_s_Physics->Update();
  // Hidden while the player asks for its shadow form.
  playerLogic->mStretchInput = true;
  LogicOnly({'W', vk::Shift});
  EXPECT_FALSE(marker->display);
  playerLogic->mStretchInput = false;
  // The request started a stretch, whose camera looked at the form.
  TurnCamera(0.0f);
  g_s_Physics->Update();
  LogicOnly({'W'});
  EXPECT_EQ(body->mSpeedLimit, 2.5f);
  EXPECT_NEAR(body->mTotalForce.x, 100.0f, 1e-3f);
  EXPECT_EQ(graphics->currentAnim, 19u);
  EXPECT_FALSE(playerLogic->mRunning);
  EXPECT_FALSE(marker->display);
}

TEST_F(MovementFrames, WalkingOffALedgeThenAnAirJump) {
  Build(2.0f);
  int frames = 0;
  while (playerLogic->mOnGround && frames < 600) {
    Frame({'W'});
    ++frames;
  }
  ASSERT_FALSE(playerLogic->mOnGround) << "never left the ledge";
  EXPECT_EQ(CurrentNode(), kMoving);
  EXPECT_GT(playerTransform->mTrans.x, 2.0f);
  EXPECT_FALSE(StreamPlaying(kSneakLoop));
  EXPECT_FALSE(StreamPlaying(kWalkLoop));
  EXPECT_EQ(graphics->currentAnim, 0u);
  EXPECT_TRUE(graphics->playAnimationOnce);
  // The jump clip is not started again while falling.
  graphics->currentAnimationTime = 0.5f;
  Frame({'W'});
  EXPECT_EQ(graphics->currentAnimationTime, 0.5f);
  // Space jumps from the air: the ground is not asked.
  LogicOnly({'W', vk::Space});
  EXPECT_EQ(body->mVelocity.x, 0.0f);
  EXPECT_EQ(body->mVelocity.y, 7.75f);
  EXPECT_EQ(graphics->currentAnim, 0u);
  EXPECT_EQ(graphics->currentAnimationTime, 0.0f);
}

TEST_F(MovementFrames, AJumpThroughTheJumpingNodeLandsInTheIdleNode) {
  Build();
  const float storedGravity = body->mGravity;
  ASSERT_NE(storedGravity, 27.0f);
  LogicOnly({vk::Space});
  EXPECT_EQ(CurrentNode(), kJumping);
  EXPECT_EQ(body->mVelocity.y, 10.0f);
  EXPECT_FALSE(playerLogic->mOnGround);
  EXPECT_EQ(graphics->currentAnim, 0u);
  EXPECT_TRUE(ChannelSounds(audio->mChannel));  // the jump, on the player's channel
  g_s_Physics->Update();
  float highest = 0.0f;
  int frames = 0;
  while (!playerLogic->mOnGround && frames < 300) {
    Frame();
    highest = std::max(highest, playerTransform->mTrans.y);
    ++frames;
  }
  ASSERT_TRUE(playerLogic->mOnGround) << "never landed";
  EXPECT_GT(highest, kStandHeight + 1.0f);
  EXPECT_EQ(CurrentNode(), kJumping);
  // The grounded frame silenced the prompt, not the jump.
  g_s_Audio->Update();
  EXPECT_TRUE(ChannelSounds(audio->mChannel));
  Frame();
  EXPECT_EQ(CurrentNode(), kIdle);
  EXPECT_TRUE(g_s_Audio->FindOneShot(movement::kLandingSound)->IsPlaying());
  EXPECT_EQ(body->mGravity, 27.0f);  // kept, as documented
}

TEST_F(MovementFrames, AGroundedFrameSilencesOnlyThePromptStream) {
  Build();
  Entity* lightSwitch = Place("Switch", Vector3f{3, 0, 0}, "LightSw");
  c_Audio* switchAudio = Add<c_Audio>(lightSwitch);
  PlayLoopAudio(movement::kSwitchPrompt, switchAudio, nullptr);
  ASSERT_TRUE(StreamPlaying(movement::kSwitchPrompt));
  // A jump from the moving node, then its landing frame: the landing plays
  // on the player's channel in the same frame the prompt is silenced.
  Frame({'W'});
  Frame({'W', vk::Space});
  ASSERT_EQ(CurrentNode(), kMoving);
  EXPECT_EQ(audio->mFileName, movement::kJumpSound);
  float highest = 0.0f;
  int frames = 0;
  while (audio->mFileName != movement::kLandingSound && frames < 300) {
    Frame({'W'});
    highest = std::max(highest, playerTransform->mTrans.y);
    ++frames;
  }
  ASSERT_EQ(audio->mFileName, movement::kLandingSound);
  EXPECT_GT(highest, kStandHeight + 1.0f);
  EXPECT_EQ(graphics->currentAnim, 19u);
  g_s_Audio->Update();
  EXPECT_TRUE(ChannelSounds(audio->mChannel));
  EXPECT_EQ(audio->mVolume, 1.0f);
  EXPECT_TRUE(playerLogic->mOnGround);
  EXPECT_FALSE(StreamPlaying(movement::kSwitchPrompt));
  EXPECT_TRUE(ChannelSounds(switchAudio->mChannel));
}

TEST_F(MovementFrames, LockedMovementAddsNoForceAndHoldsTheIdleClip) {
  Build();
  for (int i = 0; i < 20; ++i) Frame({'W'});
  ASSERT_EQ(CurrentNode(), kMoving);
  playerLogic->mLockPlayerMovement = true;
  Frame({'W'});  // the body still slides out its speed under friction
  const float x = playerTransform->mTrans.x;
  for (int i = 0; i < 3; ++i) {
    graphics->currentAnimationTime = 2.0f;
    LogicOnly({'W', vk::Shift, vk::Space});
    EXPECT_EQ(body->mTotalForce.x, 0.0f);
    EXPECT_NE(body->mVelocity.y, 7.75f);
    EXPECT_EQ(graphics->currentAnim, 23u);
    EXPECT_EQ(graphics->currentAnimationTime, 0.0f);  // restarted every frame
    EXPECT_FALSE(playerLogic->mRunning);
    g_s_Physics->Update();
  }
  EXPECT_EQ(CurrentNode(), kMoving);
  EXPECT_GE(playerTransform->mTrans.x, x);
}

}  // namespace
