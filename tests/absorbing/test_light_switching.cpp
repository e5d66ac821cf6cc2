// Turning the light at a switch through whole frames of the shipped player
// and switch templates: the flight to the switch's view and back, A and D
// turning the light by a fixed angle per frame, the prompt's clips, and the
// state left at once when there is no switch to fly to.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Engine/PlayerStates/LightSwitchingState.h"
#include "tests/absorbing/AbsorbFixture.h"

namespace {

using absorb_test::AbsorbFixture;

class LightSwitching : public AbsorbFixture {
 protected:
  void SwitchScene() {
    Scene(60.0f, false);
    lightSwitch = MakeSwitch();
    Restart();
  }
  // Stands in the trigger, presses E, and runs until the player's machine
  // is in the light-switching state; the camera's view in the frame before.
  void EnterSwitch(float dt = 1.0f / 60.0f) {
    WholeFrames(3);
    for (int i = 0; i < 4 && CurrentState() != kLightSwitching; ++i) {
      if (i == 0) {
        PressE(dt);
      } else {
        WholeFrame({}, dt);
      }
    }
    ASSERT_EQ(CurrentState(), kLightSwitching);
  }
  LightWorksState* Works() { return static_cast<LightWorksState*>(PlayerState()); }
  static void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
  }
  Entity* lightSwitch = nullptr;
};

TEST_F(LightSwitching, FlightInTurningAndFlightBackAtAnyFrameRate) {
  for (float dt : {1.0f / 60.0f, 0.3f}) {
    SCOPED_TRACE(dt);
    SwitchScene();
    EnterSwitch(dt);
    EXPECT_TRUE(g_s_Graphics->lightEditMode);
    const Vector3f start = Works()->mStartCamPos;
    const float startYaw = Works()->mStartCamYaw;
    EXPECT_EQ(PlaysOf("SwitchCameraUp.wav"), 1);

    // The flight in, with E pressed half-way: ignored.
    int frames = 1;
    bool pressed = false;
    while (!Works()->mPanDone) {
      const bool press = !pressed && Works()->mPanTime > 0.5f;
      pressed = pressed || press;
      if (press) {
        PressE(dt);
      } else {
        WholeFrame({}, dt);
      }
      ++frames;
      ASSERT_LT(frames, 200);
    }
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(Works()->mPanningBack) << "E during the flight in is ignored";
    EXPECT_NEAR(frames * dt, 1.0f + dt, 1.5f * dt) << "the flight takes its second";
    const c_Camera& cam = g_s_Graphics->ActiveCamera();
    ExpectNear(cam.Position, kSwitchView, 1e-3f);
    EXPECT_FLOAT_EQ(cam.Yaw, 270.0f);
    EXPECT_FLOAT_EQ(cam.Pitch, -89.0f);

    // A turns the light by half a degree a frame, D back.
    const float angle = g_s_Graphics->lightAngle;
    for (int i = 0; i < 60; ++i) WholeFrame({kA}, dt);
    EXPECT_NEAR(g_s_Graphics->lightAngle - angle, 30.0f, 1e-3f);
    for (int i = 0; i < 20; ++i) WholeFrame({kD}, dt);
    EXPECT_NEAR(g_s_Graphics->lightAngle - angle, 20.0f, 1e-3f);
    EXPECT_EQ(CurrentState(), kLightSwitching);

    // E flies back to where the flight started.
    PressE(dt);
    EXPECT_TRUE(Works()->mPanningBack);
    EXPECT_EQ(PlaysOf("SwitchCameraDown.wav"), 1);
    Vector3f last{};
    float lastYaw = 0.0f;
    for (int i = 0; i < 200 && CurrentState() == kLightSwitching; ++i) {
      last = g_s_Graphics->ActiveCamera().Position;
      lastYaw = g_s_Graphics->ActiveCamera().Yaw;
      WholeFrame({}, dt);
      if (CurrentState() == kLightSwitching) {
        EXPECT_TRUE(g_s_Graphics->lightEditMode);
      }
    }
    ASSERT_EQ(CurrentState(), kMovement);
    ExpectNear(last, start, 1e-3f);
    EXPECT_FALSE(g_s_Graphics->lightEditMode);
    EXPECT_NEAR(lastYaw, startYaw, 1e-3f);

    const Vector3f before = playerTransform->mTrans;
    for (int i = 0; i < 30; ++i) WholeFrame({kW}, 1.0f / 60.0f);
    const Vector3f after = playerTransform->mTrans;
    EXPECT_GT(std::hypot(after.x - before.x, after.z - before.z), 0.1f) << "the player moves again";
    Fresh();
  }
}

TEST_F(LightSwitching, PromptClipPerKey) {
  SwitchScene();
  EnterSwitch();
  while (!Works()->mPanDone) WholeFrame();
  drainUI->Clear();
  WholeFrame();
  WholeFrames(3, {kA});
  WholeFrames(3, {kD});
  WholeFrame();
  EXPECT_EQ(drainUI->Clips("LightDirPrompt"), (std::vector<int>{11, 12, 13, 11}));
  EXPECT_EQ(PlaysOf("SwitchChangeDirection.wav"), 2) << "a loop for each key pressed";
  EXPECT_NE(PlayingOn(audio), "SwitchChangeDirection.wav") << "stopped when the key is let go";
}

TEST_F(LightSwitching, WithoutASwitchTheStateIsLeftAtOnce) {
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"no switch named", [] {}},
      {"a switch without logic", [this] { playerLogic->mLightSwitch = MakeSwitch(false); }},
      {"a switch gone", [this] {
         Entity* e = MakeSwitch();
         playerLogic->mLightSwitch = e;
         factory().QueueEntityDestroy(e->mID, e);
         factory().Update();
       }},
  };
  for (const auto& [label, make] : cases) {
    SCOPED_TRACE(label);
    Scene(60.0f, false);
    engine.mDisableThirdPersonCam = true;  // only the state could move the camera
    make();
    WholeFrame();
    const Vector3f camAt = g_s_Graphics->ActiveCamera().Position;
    const float yaw = g_s_Graphics->ActiveCamera().Yaw;
    playerLogic->mLightSwitchRequest = true;
    WholeFrame();
    EXPECT_EQ(CurrentState(), kLightSwitching);
    EXPECT_FALSE(g_s_Graphics->lightEditMode);
    ExpectNear(g_s_Graphics->ActiveCamera().Position, camAt, 1e-5f);
    EXPECT_FLOAT_EQ(g_s_Graphics->ActiveCamera().Yaw, yaw);
    WholeFrame();
    EXPECT_EQ(CurrentState(), kMovement);
    EXPECT_FALSE(g_s_Graphics->lightEditMode);
    // Pressed again in the same scene: left again, and the line not repeated.
    playerLogic->mLightSwitchRequest = true;
    WholeFrame();
    WholeFrame();
    EXPECT_EQ(CurrentState(), kMovement);
    EXPECT_EQ(LogLines("has no light switch with logic to turn"), 1);
    Fresh();
  }
}

}  // namespace
