// Whole frames of the fixture level with the real renderer (under a
// display): the logic, physics and audio run as in the other tests, and the
// graphics system draws the level into the window every frame.
#include <gtest/gtest.h>

#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Light.h"
#include "tests/logic_flow/FlowFixture.h"

namespace flow_test {
namespace {

class RenderedFrames : public FlowTest {
 protected:
  RenderedFrames() { mRenderer = true; }

  void SetUp() override {
    FlowTest::SetUp();
    if (HasFatalFailure()) return;
    BuildLevel();
    MovePlayer(kEndTriggerAt);
    mFloorModel = Add<c_Graphics>(mLevel.floor);
    g_s_Graphics->UpdateModel(mFloorModel, "cube.fbxmvn");
    Entity* light = AddEntity("Light");
    auto* l = Add<c_BaseLight>(light);
    l->position = Vector3f{0.0f, 10.0f, 0.0f};
    l->ambient = Vector3f{0.3f, 0.3f, 0.3f};
    l->diffuse = Vector3f{0.8f, 0.8f, 0.8f};
    Entity* eye = AddEntity("Camera");
    auto* camera = Add<c_Camera>(eye);
    camera->Position = Vector3f{0.0f, 6.0f, 16.0f};
    camera->Yaw = -90.0f;
    camera->Pitch = -20.0f;
    camera->isMainCamera = true;
    engine.mDisableThirdPersonCam = true;  // the camera stays where it is put
    StartWholeScene();
  }
  c_Graphics* mFloorModel = nullptr;
};

TEST_F(RenderedFrames, TheLevelIsDrawnWhileItRuns) {
  const int mid = mWindowSize / 2;
  const int low = mWindowSize / 4;
  WholeFrame();
  const Rgb floor = WindowPixel(mid, low);
  mFloorModel->isActive = false;
  WholeFrame();
  const Rgb none = WindowPixel(mid, low);
  EXPECT_NE(floor, none) << "the floor shows in the drawn frame";
  EXPECT_GT(floor[0] + floor[1] + floor[2], none[0] + none[1] + none[2]);
  // The same frames run the level: won once the step had recorded the
  // player in the trigger.
  EXPECT_EQ(ui().LevelClearedCalls(), 1);
  EXPECT_EQ(PlaysOf("LevelWin.wav"), 1);
}

}  // namespace
}  // namespace flow_test
