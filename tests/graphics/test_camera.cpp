// Cameras: vectors and the yaw wrap, pitch limits, the projection, the
// rotation builders, the main camera, and the follow camera with stubbed
// ray services.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/Rotation.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/Logic/s_Logic.h"
#include "tests/support/GraphicsFixture.h"

namespace graphics_test {
namespace {

// Tests the camera from its arithmetic up to its behaviour in a scene. The first tests use a bare
// c_Camera or the rotation builders; the later ones start the engine, add cameras and call
// StartScene(), which picks the main camera. The follow tests then call UpdateThirdPersonCamera()
// by hand and compare the position with a point 9.24135 behind the target and 2 above it. Cursor,
// player and ray services are set by the tests, so each influence can be examined alone. A
// tolerance of 0 in this helper asks for exact equality.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

// Positive yaws end in (0, 360], so 720 gives 360, while negative multiples of 360 give 0 and -30
// gives 330. Infinities and NaN become 0, which keeps them out of the sine and cosine behind
// Front.
TEST(CameraVectors, YawWrapsWithoutLooping) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float yaw;
    float wrapped;
  } cases[] = {{370, 10}, {-30, 330}, {720, 360}, {360, 360}, {0, 0},   {-360, 0},
               {-720, 0}, {90, 90},   {inf, 0},   {-inf, 0},  {nan, 0}};
  for (const Case& c : cases) {
    c_Camera camera;
    camera.WorldUp = Vector3f{0, 1, 0};
    camera.Yaw = c.yaw;
    camera.UpdateCameraVectors();
    EXPECT_FLOAT_EQ(camera.Yaw, c.wrapped) << c.yaw;
    // A floating-point remainder keeps the sign of its dividend, so -360 could leave -0, which
    // compares equal to 0 and would pass the check above.
    EXPECT_FALSE(std::signbit(camera.Yaw)) << c.yaw;
    EXPECT_TRUE(std::isfinite(camera.Front.x) && std::isfinite(camera.Front.z)) << c.yaw;
  }
  // Huge values finish at once, inside (0, 360].
  for (float yaw : {1e30f, -1e30f, 3.0e9f, 16777216.0f * 360.0f}) {
    c_Camera camera;
    camera.WorldUp = Vector3f{0, 1, 0};
    camera.Yaw = yaw;
    camera.UpdateCameraVectors();
    EXPECT_GE(camera.Yaw, 0.0f) << yaw;
    EXPECT_LE(camera.Yaw, 360.0f) << yaw;
    if (yaw > 0) {
      EXPECT_GT(camera.Yaw, 0.0f) << yaw;
    }
  }
}

TEST(CameraVectors, FrontRightUpFromYawAndPitch) {
  c_Camera camera;
  camera.WorldUp = Vector3f{0, 1, 0};
  camera.Yaw = 90;
  camera.Pitch = 0;
  camera.UpdateCameraVectors();
  ExpectNear(camera.Front, Vector3f{0, 0, 1});
  // Right is Front x WorldUp: (0, 0, 1) x (0, 1, 0) = (-1, 0, 0). This is why WorldUp has to be
  // set before the vectors are updated.
  ExpectNear(camera.Right, Vector3f{-1, 0, 0});
  ExpectNear(camera.Up, Vector3f{0, 1, 0});
  // Straight up: the cross product with the world up is zero.
  camera.Pitch = 90;
  camera.Yaw = 0;
  camera.UpdateCameraVectors();
  ExpectNear(camera.Front, Vector3f{0, 1, 0});
}

TEST(CameraVectors, PitchLimitsInTheEditorAndInPlay) {
  Engine engine;
  g_Engine = &engine;
  // With a sensitivity of 0.1, a dy of 50 gives a pitch of 5, and 2000 would give 200 and is cut
  // to the limit. The editor allows 89 degrees both ways; play allows 10 up and 45 down.
  struct Case {
    bool playing;
    float dy;
    float pitch;
  } cases[] = {{false, 2000, 89}, {false, -2000, -89}, {true, 2000, 10}, {true, -2000, -45}, {true, 50, 5}};
  for (const Case& c : cases) {
    engine.isPlaying = c.playing;
    c_Camera camera;
    camera.WorldUp = Vector3f{0, 1, 0};
    camera.ProcessMouseMovement(0, c.dy);
    EXPECT_FLOAT_EQ(camera.Pitch, c.pitch) << c.playing << " " << c.dy;
  }
  // The yaw turns by sensitivity x dx.
  c_Camera camera;
  camera.WorldUp = Vector3f{0, 1, 0};
  camera.ProcessMouseMovement(100, 0);
  // The yaw starts at -90; 100 x 0.1 brings it to -80, which wraps to 280.
  EXPECT_FLOAT_EQ(camera.Yaw, -80.0f + 360.0f);
  // The engine is a local of this test, so the global must not keep its address.
  g_Engine = nullptr;
}

TEST(CameraProjection, MatchesTheFormula) {
  WindowWidth = 1920;
  WindowHeight = 1080;
  c_Camera camera;
  camera.WorldUp = Vector3f{0, 1, 0};
  camera.Near = 0.1f;
  camera.Far = 300.0f;
  camera.UpdateCameraVectors();
  camera.UpdateProjection();
  const Matrix4x4& p = camera.projection;
  // 2.41421 is 1 / tan(22.5 degrees), for a vertical field of view of 45 degrees. Divided by the
  // aspect 1920 / 1080 it gives the 1.35800 of the x scale.
  EXPECT_NEAR(p(1, 1), 2.41421f, 1e-4f);
  EXPECT_NEAR(p(0, 0), 1.35800f, 1e-4f);
  EXPECT_FLOAT_EQ(p(2, 2), -(300.0f + 0.1f) / (300.0f - 0.1f));
  EXPECT_FLOAT_EQ(p(2, 3), -(2.0f * 0.1f * 300.0f) / (300.0f - 0.1f));
  EXPECT_EQ(p(3, 2), -1.0f);
  EXPECT_EQ(p(3, 3), 0.0f);
  EXPECT_EQ(p(0, 1), 0.0f);

  // No height, or Far equal to Near: the last projection stays (the view is
  // still brought up to date).
  const Matrix4x4 kept = camera.projection;
  // A height of 0 leaves no usable aspect ratio, and Far equal to Near makes the divisor Far -
  // Near zero; either would put infinities or NaN into the matrix.
  WindowHeight = 0;
  const Matrix4x4 viewBefore = camera.view;
  camera.Position = Vector3f{1, 2, 3};
  camera.UpdateProjection();
  EXPECT_EQ(camera.projection, kept);
  EXPECT_NE(camera.view, viewBefore);
  WindowHeight = 1080;
  camera.Far = camera.Near;
  camera.UpdateProjection();
  EXPECT_EQ(camera.projection, kept);
  for (float e : camera.projection.m) EXPECT_TRUE(std::isfinite(e));
  // The window size is global and outlives the test, so it is not left at the values used here.
  WindowWidth = 1024;
  WindowHeight = 1024;
}

TEST(RotationBuilders, AxisAndAngle) {
  Matrix4x4 m;
  Matrix4x4 copy;
  MakeAxisRotation(m, copy, 90, 'y');
  EXPECT_EQ(m, copy);
  // With 3.142 for pi, 90 degrees become 1.571 radians, whose cosine is about -0.0002: not zero,
  // but inside the 1e-3 allowed below.
  const Vector3f turned = m.TransformPoint(Vector3f{1, 0, 0});
  EXPECT_NEAR(turned.z, 1.0f, 1e-6f);
  EXPECT_NE(turned.x, 0.0f);  // 3.142 is not pi
  EXPECT_NEAR(turned.x, 0.0f, 1e-3f);
  // A letter that names no axis gives the identity.
  MakeAxisRotation(m, copy, 30, 'q');
  EXPECT_EQ(m, Matrix4x4::Identity());

  // MakeRotation normalises the caller's axis in place, so (0, 2, 0) comes back as (0, 1, 0). It
  // turns +x to -z, the opposite sense to MakeAxisRotation above, and the tolerance of 1e-6 leaves
  // no room for 3.142 as pi.
  Vector3f axis{0, 2, 0};
  MakeRotation(m, 90, axis);
  ExpectNear(axis, Vector3f{0, 1, 0}, 0);
  ExpectNear(m.TransformPoint(Vector3f{1, 0, 0}), Vector3f{0, 0, -1}, 1e-6f);
  // A zero axis: cos on the diagonal, nothing else in the upper 3 x 3.
  Vector3f zero{};
  MakeRotation(m, 60, zero);
  EXPECT_NEAR(m(0, 0), 0.5f, 1e-6f);
  EXPECT_NEAR(m(2, 2), 0.5f, 1e-6f);
  EXPECT_EQ(m(0, 1), 0.0f);
  EXPECT_EQ(m(3, 3), 1.0f);
}

namespace {
// StartScene() is left to the tests, because the main camera is chosen there from the cameras
// already added.
class MainCameraTest : public EngineTest {
 protected:
  void SetUp() override { Start(false); }
};
}  // namespace

TEST_F(MainCameraTest, LastMarkedCameraWinsAndIsReset) {
  c_Camera* first = AddCamera(Vector3f{1, 0, 0}, 10, 5, true);
  c_Camera* second = AddCamera(Vector3f{2, 0, 0}, 20, 5, true);
  first->Front = Vector3f{5, 5, 5};
  StartScene();
  EXPECT_EQ(graphics().MainCamera(), second);
  EXPECT_EQ(&graphics().ActiveCamera(), second);
  ExpectNear(second->WorldUp, Vector3f{0, 1, 0}, 0);
  EXPECT_NE(second->projection, Matrix4x4::Identity());
}

TEST_F(MainCameraTest, NoCameraMarkedUsesTheBuiltInCamera) {
  AddCamera(Vector3f{1, 0, 0}, 10, 5, false);
  StartScene();
  EXPECT_EQ(graphics().MainCamera(), nullptr);
  c_Camera& builtIn = graphics().ActiveCamera();
  ExpectNear(builtIn.Front, Vector3f{0, 0, -1});
  ExpectNear(builtIn.WorldUp, Vector3f{0, 1, 0}, 0);
  EXPECT_EQ(builtIn.Zoom, 45.0f);
  // Only the camera added above is counted: the built-in one does not live in the manager.
  EXPECT_EQ(graphics().cameraManager.Size(), 1u);
}

TEST_F(MainCameraTest, CameraOfAnEarlierSceneIsNeverUsed) {
  AddCamera(Vector3f{1, 0, 0}, 10, 5, true);
  StartScene();
  ASSERT_NE(graphics().MainCamera(), nullptr);
  // The next scene marks none; its camera takes the same instance id.
  engine.systemManager.OnSceneLoad();
  factory().mEntities.clear();
  factory().ClearAllManagers();
  c_Camera* unmarked = AddCamera(Vector3f{3, 0, 0}, 0, 0, false);
  // The reused id 0 is the point of the test: a main camera remembered by id alone would now
  // resolve to this unmarked one.
  ASSERT_EQ(unmarked->id.instance_id, 0u);
  StartScene();
  EXPECT_EQ(graphics().MainCamera(), nullptr);
  EXPECT_NE(&graphics().ActiveCamera(), unmarked);
  Frame();
}

TEST_F(MainCameraTest, SetMainCamera) {
  c_Camera* a = AddCamera(Vector3f{}, 0, 0, false);
  c_Camera* b = AddCamera(Vector3f{}, 0, 0, true);
  StartScene();
  ASSERT_EQ(graphics().MainCamera(), b);
  // The second pass shows that the call does not move on to the next camera: it settles on the
  // first one again and leaves a single mark.
  for (int i = 0; i < 2; ++i) {
    graphics().SetMainCamera();
    EXPECT_EQ(graphics().MainCamera(), a);
    EXPECT_TRUE(a->isMainCamera);
    EXPECT_FALSE(b->isMainCamera);
  }
  // With no camera: the log line; the old one keeps its value, unmarked.
  engine.ClearLog();
  engine.systemManager.OnSceneLoad();
  factory().mEntities.clear();
  factory().ClearAllManagers();
  graphics().SetMainCamera();
  EXPECT_EQ(engine.mLogText, "Nope! Attempting to set out-of-range camera as mainCamera!\n");
  EXPECT_EQ(graphics().MainCamera(), nullptr);
}

namespace {
// The follow camera during play, with the player in the gameplay logic.
class FollowCameraTest : public EngineTest {
 protected:
  // The camera stands at the origin and the player 10 along +z, so the first heading is a yaw of
  // 90. The player is handed to the logic after StartScene(), and the centred cursor means no
  // mouse turn unless a test moves it.
  void SetUp() override {
    Start(false);
    camera = AddCamera(Vector3f{0, 0, 0}, -90, 0, true);
    player = AddObject(Vector3f{0, 0, 10}, Vector3f{1, 1, 1}, {}, "");
    player->mName = "Player";
    StartScene();
    engine.isPlaying = true;
    g_s_Logic->mPlayerEntity = player;
    // The cursor rests at the window's centre.
    g_s_Input->mCursorNow = CursorPoint{WindowWidth / 2, WindowHeight / 2};
  }
  void TearDown() override {
    if (g_s_Logic) g_s_Logic->mPlayerEntity = nullptr;
    EngineTest::TearDown();
  }
  void MovePlayer(const Vector3f& p) { player->GetComponent<c_Transform>()->mTrans = p; }

  c_Camera* camera = nullptr;
  Entity* player = nullptr;
};
}  // namespace

TEST_F(FollowCameraTest, HeadsForTheTargetBehindAndAbove) {
  graphics().UpdateThirdPersonCamera();
  EXPECT_NEAR(camera->Yaw, 90.0f, 1e-3f);
  ExpectNear(camera->Front, Vector3f{0, 0, 1});
  // The camera ends at z = 10 - 9.24135 = 0.75865.
  ExpectNear(camera->Position, Vector3f{0, 2.0f, 10.0f - 9.24135f});

  // Along +x the yaw is 360, not 0.
  camera->Position = Vector3f{};
  camera->Pitch = 0;
  // Starts the follow afresh, so the jump from (0, 0, 10) to (5, 0, 0) is not taken for the
  // target's movement.
  graphics().ResetFollowCamera();
  MovePlayer(Vector3f{5, 0, 0});
  graphics().UpdateThirdPersonCamera();
  EXPECT_NEAR(camera->Yaw, 360.0f, 1e-3f);
}

TEST_F(FollowCameraTest, LeadsByTheTargetsLastMovement) {
  // The first update has no earlier target position to compare with, so it gives no lead; it only
  // sets the base for the second.
  graphics().UpdateThirdPersonCamera();
  MovePlayer(Vector3f{0, 0, 11});
  graphics().UpdateThirdPersonCamera();
  // Heading stays along +z; the camera is 9.24135 behind, 2 up, and one
  // unit further on.
  ExpectNear(camera->Position, Vector3f{0, 2.0f, 11.0f - 9.24135f + 1.0f});
}

TEST_F(FollowCameraTest, NoJumpAfterASceneChange) {
  graphics().UpdateThirdPersonCamera();
  // A new scene starts with the player far away.
  StartScene();
  g_s_Logic->mPlayerEntity = player;
  g_s_Input->mCursorNow = CursorPoint{WindowWidth / 2, WindowHeight / 2};
  camera->Position = Vector3f{0, 0, 40};
  camera->Pitch = 0;
  MovePlayer(Vector3f{0, 0, 50});
  graphics().UpdateThirdPersonCamera();
  // If the old target position had survived the scene change, the jump from z = 10 to 50 would
  // have added a lead of 40.
  ExpectNear(camera->Position, Vector3f{0, 2.0f, 50.0f - 9.24135f});
}

TEST_F(FollowCameraTest, OccluderPullsTheCameraIn) {
  float askedLength = 0;
  Vector3f depthOrigin;
  // The stubs stand in for the ray services: the first reports a hit at 3.0, the second a depth of
  // 0.5 inside a box. The camera first goes 3.3 forward from its candidate place, the depth is
  // asked from there, and adding it gives 3.8 in all. The pull is horizontal, so the height stays
  // at 2.
  graphics().cameraOcclusionRayCast = [&](const Vector3f& origin, const Vector3f& direction, float length) {
    (void)origin;
    (void)direction;
    askedLength = length;
    return 3.0f;
  };
  graphics().rayDepthInsideAABBs = [&](const Vector3f& origin, const Vector3f& direction) {
    depthOrigin = origin;
    EXPECT_NEAR(direction.z, 3.3f, 1e-4f);
    return 0.5f;
  };
  graphics().UpdateThirdPersonCamera();
  const Vector3f candidate{0, 2.0f, 10.0f - 9.24135f};
  // The ray covers the full slanted distance between camera and target: 9.24135 across and 2 down,
  // about 9.455.
  EXPECT_NEAR(askedLength, std::sqrt(9.24135f * 9.24135f + 4.0f), 1e-4f);
  ExpectNear(depthOrigin, candidate + Vector3f{0, 0, 3.3f});
  ExpectNear(camera->Position, candidate + Vector3f{0, 0, 3.8f});
}

TEST_F(FollowCameraTest, MouseTurnsAroundTheTarget) {
  // 100 pixels to the right at sensitivity 0.1: 10 degrees further round
  // (with pi as 3.142 in the turn).
  g_s_Input->mCursorNow.x += 100;
  graphics().UpdateThirdPersonCamera();
  // Over 10 degrees, 3.142 for pi adds only about 0.0013 degrees, well inside the tolerance.
  EXPECT_NEAR(camera->Yaw, 100.0f, 0.01f);
  // The target stays 9.24135 in front (horizontally) and 2 below.
  const Vector3f offset = Vector3f{0, 0, 10} - camera->Position;
  EXPECT_NEAR(offset.y, -2.0f, 1e-4f);
  EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.z * offset.z), 9.24135f, 1e-3f);
}

TEST_F(FollowCameraTest, HoldsStillUnlessPlayingWithAPlayer) {
  const Vector3f start = camera->Position;
  struct Hold {
    const char* why;
    std::function<void()> set;
    std::function<void()> undo;
  };
  s_Graphics& g = graphics();
  // Each entry sets one reason to hold still and takes it back afterwards, so none can hide behind
  // another. Any update that did follow would lift the camera to y = 2, which the exact comparison
  // would catch.
  const Hold holds[] = {
      {"not playing", [&] { engine.isPlaying = false; }, [&] { engine.isPlaying = true; }},
      {"paused", [&] { engine.isPaused = true; }, [&] { engine.isPaused = false; }},
      {"light edit", [&] { g.lightEditMode = true; }, [&] { g.lightEditMode = false; }},
      {"door pan", [&] { g.doorPanActive = true; }, [&] { g.doorPanActive = false; }},
      {"disabled", [&] { engine.mDisableThirdPersonCam = true; }, [&] { engine.mDisableThirdPersonCam = false; }},
      {"no player", [&] { g_s_Logic->mPlayerEntity = nullptr; }, [&] { g_s_Logic->mPlayerEntity = player; }},
  };
  for (const Hold& hold : holds) {
    hold.set();
    g.UpdateThirdPersonCamera();
    ExpectNear(camera->Position, start, 0);
    hold.undo();
  }
  // A player pointer that outlived its entity is not followed.
  factory().QueueEntityDestroy(player->mID, player);
  factory().Update();
  g.UpdateThirdPersonCamera();
  ExpectNear(camera->Position, start, 0);
}

TEST_F(FollowCameraTest, FollowsTheActiveShadowForm) {
  Entity* shadow = AddObject(Vector3f{10, 0, 0}, Vector3f{1, 1, 1}, {}, "");
  auto* mine = static_cast<c_ShadowStretching*>(factory().AddComponent(player, component_type::ShadowStretching, true));
  auto* theirs =
      static_cast<c_ShadowStretching*>(factory().AddComponent(shadow, component_type::ShadowStretching, true));
  // The player's component names the shadow entity by id, and the active flag on the shadow's own
  // component decides whether the camera follows it.
  mine->mShadowEntityId = static_cast<int>(shadow->mID);
  theirs->mIsActive = false;
  graphics().UpdateThirdPersonCamera();
  EXPECT_NEAR(camera->Yaw, 90.0f, 1e-3f);  // the player
  graphics().ResetFollowCamera();
  // The first update moved the camera, so it goes back to the origin, from where the shadow form
  // lies exactly along +x.
  camera->Position = Vector3f{};
  theirs->mIsActive = true;
  graphics().UpdateThirdPersonCamera();
  EXPECT_NEAR(camera->Yaw, 360.0f, 1e-3f);  // the shadow form, along +x
}

}  // namespace graphics_test
