// A player or level missing a piece the movement uses: the steps that need
// it are left out, one engine-log line says so per scene, and nothing
// crashes (the CI build runs this under ASan and UBSan).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/VirtualKeys.h"
#include "tests/support/PlayerFixture.h"

namespace {

class MissingParts : public test::PlayerFixture {
 protected:
  void Level(bool camera = true, bool marker = true) {
    Floor(0.0f);
    if (camera) MakeCamera();
    MakeLight();
    if (marker) MakeElement("UIMakeNoise");
    MakePlayer();
  }
  // Standing, sneaking, running, a jump from standing and one from moving,
  // locked and unlocked.
  void PlayAbout() {
    for (int i = 0; i < 10; ++i) Frame();
    for (int i = 0; i < 20; ++i) Frame({'W'});
    for (int i = 0; i < 20; ++i) Frame({'W', vk::Shift});
    Frame({'W', vk::Space});
    for (int i = 0; i < 60; ++i) Frame({'D'});
    for (int i = 0; i < 10; ++i) Frame();
    Frame({vk::Space});
    for (int i = 0; i < 60; ++i) Frame({'A'});
    playerLogic->mLockPlayerMovement = true;
    for (int i = 0; i < 5; ++i) Frame({'S'});
    playerLogic->mLockPlayerMovement = false;
    for (int i = 0; i < 5; ++i) Frame({'S'});
  }
};

TEST_F(MissingParts, APlayerWithoutAPartLogsItOncePerScene) {
  struct Case {
    const char* part;
    int type;
  };
  const std::vector<Case> cases = {
      {"c_Audio", component_type::Audio},
      {"c_Rigidbody", component_type::Rigidbody},
      {"c_Graphics", component_type::Graphics},
      {"c_Transform", component_type::Transform},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    TearDown();
    SetUp();
    Level();
    factory().RemoveComponent(player, player->fGetComponent(c.type));
    Start();
    PlayAbout();
    EXPECT_EQ(CurrentState(), 4);
    const std::string line = std::string("Player has no ") + c.part;
    EXPECT_EQ(LogLines(line), 1) << Log();
    EXPECT_EQ(LogLines("Player movement:"), 1) << Log();
    // A new scene start builds a new machine: one line again.
    Start();
    PlayAbout();
    EXPECT_EQ(LogLines(line), 2);
  }
}

TEST_F(MissingParts, WithoutSoundTheIdleNodeStopsAfterTheClip) {
  Level();
  factory().RemoveComponent(player, audio);
  Start();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(CurrentNode(), 5);
  EXPECT_EQ(graphics->currentAnim, 23u);
  EXPECT_FALSE(playerLogic->mOnGround);  // the Part's own early stop
  // The moving node still finds the ground, and the player walks.
  for (int i = 0; i < 20; ++i) Frame({'W'});
  EXPECT_TRUE(playerLogic->mOnGround);
}

TEST_F(MissingParts, WithoutAMarkedCameraTheBuiltInOneLeads) {
  Level(false);
  Start();
  ASSERT_EQ(g_s_Graphics->MainCamera(), nullptr);
  for (int i = 0; i < 30; ++i) Frame({'W'});
  // The built-in camera looks along -z.
  EXPECT_LT(playerTransform->mTrans.z, -0.5f);
  EXPECT_NEAR(playerTransform->mTrans.x, 0.0f, 1e-3f);
  EXPECT_EQ(LogLines("Player movement:"), 0) << Log();
}

TEST_F(MissingParts, ALevelWithoutTheNoiseMarker) {
  Level(true, false);
  Start();
  PlayAbout();
  EXPECT_EQ(LogLines("has no noise marker \"UIMakeNoise\""), 1) << Log();
  EXPECT_EQ(LogLines("Player movement:"), 1);
}

}  // namespace
