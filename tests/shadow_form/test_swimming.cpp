// Whole frames of the swimming state under the shipped player template: the
// entry cost, the collision layers, the head and its scale, the surfaces it
// keeps to, its facing; a player without the pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/Checkers.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/PlayerStates/SwimmingState.h"
#include "Platform/VirtualKeys.h"
#include "tests/shadow_form/ShadowFormFixture.h"

namespace {

// Runs whole frames with the right mouse button held or released, and checks the player, its form,
// its shadow and the gauge on entry, while swimming and after leaving. A sense hook answers the
// shadow test from a flag, so the result does not hang on the scene's lighting. Two tests enter
// the state through frames and then call SwimProbe or SwimMove directly, which tests one step
// without the rest of a frame.
constexpr int kMovement = 4;
constexpr int kSwimming = 7;

bool gShadowed = true;
bool FormShadowed(SenseTest test, c_Logic&) { return test == SenseTest::IsShadowInShadow && gShadowed; }

class Swimming : public test::ShadowFormFixture {
 protected:
  void SetUp() override {
    ShadowFormFixture::SetUp();
    gShadowed = true;
    mPrevious = SetSenseHook(&FormShadowed);
    MakeElement("UIMakeNoise");
    gauge = MakeElement("ShadowGaugeTop");
    MakeVignettes();
  }
  void TearDown() override {
    SetSenseHook(mPrevious);
    ShadowFormFixture::TearDown();
  }
  // Only the keyboard snapshot of a frame.
  static void Keys(const std::vector<int>& held) {
    // Clears the whole table, the right button included, so a logic frame after this would see the
    // button released.
    for (int code = 0; code < VirtualKeyState::kSize; ++code) g_VirtualKeyState.Set(code, 0);
    for (int code : held) g_VirtualKeyState.Set(code, VirtualKeyState::kDown);
    g_s_Input->Update();
  }
  // The frame without the button comes first, so that the second one sees it go down. A failed
  // ASSERT here returns from this helper alone; the calling test runs on.
  void Swim() {
    Frame();
    Frame({vk::RButton});
    ASSERT_EQ(CurrentState(), kSwimming);
  }
  // The cast is unchecked, so this is valid only while swimming is the current state, as it is
  // after Swim.
  SwimmingState* State() { return static_cast<SwimmingState*>(playerLogic->mStateMachine->mCurrentState); }
  c_Collider* PlayerCollider() { return player->GetComponent<c_CapsuleCollider>(); }

  SenseHook mPrevious = nullptr;
  c_UI* gauge = nullptr;
};

TEST_F(Swimming, EntryCostBodyHeadAndLayersDuringAndAfter) {
  struct Case {
    float energy, after;
  };
  // Entry costs 20: 50 leaves 30, while 15 would leave -5 and stops at 0. Too little energy does
  // not prevent entry.
  for (const Case& c : {Case{50.0f, 30.0f}, Case{15.0f, 0.0f}}) {
    SCOPED_TRACE(c.energy);
    // gtest has already run SetUp, so each case tears that down first; the last SetUp is left for
    // gtest's own TearDown.
    TearDown();
    SetUp();
    Build();
    playerLogic->mShadowEnergy = c.energy;
    Swim();
    EXPECT_NEAR(playerLogic->mShadowEnergy, c.after, 1e-4f);
    EXPECT_TRUE(playerLogic->mSwimming);
    EXPECT_EQ(PlayerCollider()->colliderTag, 4);
    EXPECT_FALSE(graphics->isActive);
    c_Graphics* head = form->GetComponent<c_Graphics>();
    EXPECT_TRUE(head->isActive);
    EXPECT_EQ(head->model.directory, "SwimmingHead.fbxmvn");
    EXPECT_EQ(formTransform->mScale, (Vector3f{0.7f, 0.7f, 0.7f}));
    EXPECT_TRUE(shadow->shadowSwimming && shadow->mIsActive);
    EXPECT_EQ(LogLines("Swim Enter\n"), 1);
    EXPECT_TRUE(gauge->mLoop);
    for (int i = 0; i < 3; ++i) Frame({vk::RButton});
    EXPECT_EQ(CurrentState(), kSwimming);
    EXPECT_FALSE(gauge->mLoop);  // it animates in the first frame only
    EXPECT_EQ(VignettesShown(), 4);

    Frame();  // the button released
    ASSERT_EQ(CurrentState(), kMovement);
    EXPECT_FALSE(playerLogic->mSwimming);
    EXPECT_EQ(PlayerCollider()->colliderTag, 2);
    EXPECT_TRUE(graphics->isActive);
    EXPECT_FALSE(head->isActive);
    EXPECT_FALSE(shadow->shadowSwimming || shadow->mIsActive);
    EXPECT_EQ(formTransform->mScale, (Vector3f{0.3f, 0.3f, 0.3f}));
    EXPECT_EQ(VignettesShown(), 0);
  }
}

TEST_F(Swimming, LosingTheSurfaceClearsItAndLogs) {
  Build();
  Swim();
  Entity* wall = Surface("Wall", Vector3f{30, 2, 30}, Vector3f{1, 2, 1});
  struct Case {
    const char* name;
    const char* line;
  };
  for (const Case& c : {Case{"Wall", "Stop colliding with wall\n"}, Case{"Floor", "Stop colliding with floor\n"}}) {
    SCOPED_TRACE(c.name);
    // High above everything, touching nothing.
    PutForm(Vector3f{-30, 50, -30});
    // With no contact left and nothing near, the surface set by hand below is the only one the
    // probe can lose, and its name decides the log line.
    formBody->mContacts.clear();
    shadow->mSurface = std::string(c.name) == "Wall" ? wall : factory().FindEntityByName("Floor");
    EXPECT_EQ(State()->SwimProbe(), nullptr);
    EXPECT_EQ(shadow->mSurface.Get(), nullptr);
    EXPECT_EQ(LogLines(c.line), 1);
  }
  // A "Wall" contact sets it again.
  formBody->AddContact(formTransform->mTrans, Vector3f{}, wall->GetComponent<c_AABBCollider>(), nullptr, Vector3f{});
  EXPECT_EQ(State()->SwimProbe(), wall);
  EXPECT_EQ(shadow->mSurface.Get(), wall);
  EXPECT_TRUE(State()->mFlipAxes);  // nothing along the probe up there
}

TEST_F(Swimming, FacingFollowsThePushAndStaysWithoutOne) {
  Build();
  Swim();
  TurnCamera(0.0f);  // front +x, right +z
  struct Case {
    const char* label;
    std::vector<int> keys;
    float yaw;
  };
  const std::vector<Case> cases = {
      {"W: along +x", {'W'}, 90.0f},
      {"S: along -x", {'S'}, -90.0f},
      {"D: straight ahead (+z)", {'D'}, 0.0f},
      {"A: straight back", {'A'}, -180.0f},
      {"W+D: between", {'W', 'D'}, 45.0f},
      {"no key: kept", {}, 30.0f},
      {"W+S cancel: kept", {'W', 'S'}, 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Starts from 30 degrees, a yaw no pushed case expects, so a kept facing cannot be mistaken
    // for a turn.
    formTransform->SetRotationAboutAxes(0.0f, 30.0f, 0.0f);
    Keys(c.keys);
    State()->SwimMove();
    // Yaw runs from +z towards +x: W+D pushes equally along both and gives 45. W+S sums to zero,
    // which has no direction, so the old yaw must stay.
    EXPECT_NEAR(formTransform->mRotation.y, c.yaw, 1e-3f);
    EXPECT_TRUE(std::isfinite(formTransform->mRotation.y));
  }
}

TEST_F(Swimming, WithoutFormGaugeOrMarkerNothingBreaks) {
  TearDown();
  // The qualified call skips this fixture's own SetUp and with it the gauge and vignettes, so the
  // hook has to be installed by hand.
  ShadowFormFixture::SetUp();  // no elements this time
  mPrevious = SetSenseHook(&FormShadowed);
  Floor();
  MakeCamera();
  MakeLight();
  MakePlayer();
  factory().RemoveComponent(player, player->GetComponent<c_ShadowStretching>());
  Start();
  Frame();
  Frame({vk::RButton});
  ASSERT_EQ(CurrentState(), kSwimming);
  EXPECT_TRUE(playerLogic->mSwimming);
  Frame({vk::RButton, 'W'});
  Frame();
  EXPECT_EQ(CurrentState(), kMovement);
  EXPECT_FALSE(playerLogic->mSwimming);
  EXPECT_EQ(player->GetComponent<c_CapsuleCollider>()->colliderTag, 2);
  EXPECT_GE(LogLines("has no c_ShadowStretching"), 1);
}

}  // namespace
