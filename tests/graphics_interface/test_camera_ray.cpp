// The cameras' ray queries: the pull towards the target past blocking
// boxes, fading see-through boxes until the next cast, and the depth of a
// point inside boxes.
#include <gtest/gtest.h>

#include <optional>

#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/Transform/s_Transform.h"
#include "tests/support/GraphicsFixture.h"

namespace {

constexpr const char* kNoGraphics = nullptr;

class CameraRayTest : public graphics_test::EngineTest {
 protected:
  void SetUp() override { Start(false); }

  // An entity tagged `tag` with a transform at `centre`, an AABB collider
  // of half extents `extents` there and, unless model is null, a graphics
  // component showing that model.
  Entity* Box(const std::string& tag, const Vector3f& centre, const Vector3f& extents = {1, 1, 1},
              const char* model = "cube.fbxmvn") {
    Entity* entity = AddObject(centre, {1, 1, 1}, {}, model ? model : "");
    entity->mTag = tag;
    auto* box = static_cast<c_AABBCollider*>(factory().AddComponent(entity, component_type::AABBCollider, true));
    box->mCentre = centre;
    box->mExtents = extents;
    return entity;
  }
  float Cast(float maxDistance = 10.0f) {
    return g_s_Physics->CameraOcclusionRayCast({0, 0, 0}, {0, 0, -3}, maxDistance);
  }
  static float Transparency(Entity* entity) { return entity->GetComponent<c_Graphics>()->transparency; }
  static c_AABBCollider* GetBox(Entity* entity) { return entity->GetComponent<c_AABBCollider>(); }
};

TEST_F(CameraRayTest, OcclusionCastAgainstOneBox) {
  struct Case {
    const char* name;
    const char* tag;
    Vector3f centre;
    const char* model;
    float maxDistance;
    float pull;
    std::optional<float> transparency;  // of the box's graphics afterwards
  };
  // A graphics component starts at 0.5, so that one the cast never writes
  // is told from one it makes opaque.
  const Case cases[] = {
      {"nothing in the way", "Wall", {0, 5, -5}, "cube.fbxmvn", 10, 0, 0.5f},
      {"wall blocks up to its far side", "WallNth", {0, 0, -5}, "cube.fbxmvn", 10, 6, 0.5f},
      {"floor blocks", "FloorTiles", {0, 0, -5}, "cube.fbxmvn", 10, 6, 0.5f},
      {"door blocks", "Door", {0, 0, -5}, "cube.fbxmvn", 10, 6, 0.5f},
      {"prefix only at the start", "MyWall", {0, 0, -5}, "cube.fbxmvn", 10, 0, 0.25f},
      {"box without graphics blocks", "Crate", {0, 0, -5}, kNoGraphics, 10, 6, std::nullopt},
      {"platform with graphics fades", "Platform", {0, 0, -5}, "cube.fbxmvn", 10, 0, 0.25f},
      {"dialogue is passed over", "Dialogue", {0, 0, -5}, kNoGraphics, 10, 0, std::nullopt},
      {"end trigger is passed over", "EndTrigger", {0, 0, -5}, kNoGraphics, 10, 0, std::nullopt},
      {"shadow form is passed over", "ActualShadow", {0, 0, -5}, "ShadowShape.fbxmvn", 10, 0, 0.5f},
      {"swimming shadow is seen", "ActualShadow", {0, 0, -5}, "SwimmingHead.fbxmvn", 10, 0, 0.25f},
      {"bare shadow is seen and blocks", "ActualShadow", {0, 0, -5}, kNoGraphics, 10, 6, std::nullopt},
      {"entered exactly at the limit", "Platform", {0, 0, -5}, "cube.fbxmvn", 4, 0, 1.0f},
      {"origin inside: its exit depth", "Platform", {0, 0, 0.5f}, "cube.fbxmvn", 10, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity* box = Box(c.tag, c.centre, {1, 1, 1}, c.model);
    if (c.model) box->GetComponent<c_Graphics>()->transparency = 0.5f;
    EXPECT_NEAR(Cast(c.maxDistance), c.pull, 1e-4f);
    if (c.transparency) {
      EXPECT_EQ(Transparency(box), *c.transparency);
    }
    // The next cast restores what this one faded.
    box->mTag = "Dialogue";
    Cast();
    if (c.model && c.transparency == 0.25f) {
      EXPECT_EQ(Transparency(box), 1.0f);
    }
    factory().QueueEntityDestroy(box->mID, box);
    factory().Update();
  }
}

TEST_F(CameraRayTest, NearerBlockersDoNotShortenAFartherPull) {
  Box("Wall", {0, 0, -3});  // entry 2, exit 4
  Box("Wall", {0, 0, -7});  // entry 6, exit 8
  EXPECT_NEAR(Cast(), 8.0f, 1e-4f);
  Box("Wall", {0, 0, -5});  // entry 4: not past the pull of 8
  EXPECT_NEAR(Cast(), 8.0f, 1e-4f);
}

TEST_F(CameraRayTest, DepthInsideTakesTheDeepestBox) {
  Box("Platform", {0, 0, 0.5f});                  // leaves at z = -0.5: 0.5
  Box("Platform", {0, 0, -1.0f}, {2, 2, 2});       // leaves at z = -3: 3
  Box("Dialogue", {0, 0, -9.0f}, {10, 10, 10});   // passed over
  Box("Platform", {0, 0, -10.0f});                 // not around the origin
  EXPECT_NEAR(g_s_Physics->RayDepthInsideAABBs({0, 0, 0}, {0, 0, -7}), 3.0f, 1e-4f);
  EXPECT_EQ(g_s_Physics->RayDepthInsideAABBs({0, 50, 0}, {0, 0, -1}), 0.0f);
  // The inside test is inclusive: a point on a face is inside, at depth 0
  // towards the outside.
  EXPECT_NEAR(g_s_Physics->RayDepthInsideAABBs({0, 0, 1.5f}, {0, 0, 1}), 0.0f, 1e-4f);
}

TEST_F(CameraRayTest, FadedComponentDestroyedBeforeTheNextCastIsNotWritten) {
  Entity* platform = Box("Platform", {0, 0, -5});
  Cast();
  ASSERT_EQ(Transparency(platform), 0.25f);
  factory().QueueEntityDestroy(platform->mID, platform);
  factory().Update();
  // A new component is likely filed under the freed handle.
  Entity* other = Box("Crate", {0, 40, 0});
  c_Graphics* graphics = other->GetComponent<c_Graphics>();
  graphics->transparency = 0.5f;
  EXPECT_EQ(Cast(), 0.0f);
  EXPECT_EQ(graphics->transparency, 0.5f);
}

TEST_F(CameraRayTest, AfterARealStepAndAcrossALevelChange) {
  // Colliders placed by the physics step itself, not by hand.
  Entity* platform = AddObject({0, 0, -5}, {1, 1, 1});
  platform->mTag = "Platform";
  factory().AddComponent(platform, component_type::AABBCollider, true);
  engine.isPlaying = true;
  StartScene();
  g_s_Transform->Update();
  g_s_Physics->Update();
  Cast();
  EXPECT_EQ(Transparency(platform), 0.25f);

  // The level goes, with the faded component; a new one is loaded.
  Serializer::LoadScene("DefaultLevel.txt", true);
  StartScene();
  g_s_Transform->Update();
  g_s_Physics->Update();
  for (c_Graphics* g : graphics().graphicsManager.mDenseList) g->transparency = 0.5f;
  g_s_Physics->CameraOcclusionRayCast({0, 500, 0}, {0, 1, 0}, 10);
  for (c_Graphics* g : graphics().graphicsManager.mDenseList) EXPECT_EQ(g->transparency, 0.5f);
}

}  // namespace

namespace {

// The follow camera asks the physics system when no test puts its own
// services in place.
class FollowCameraRayTest : public CameraRayTest {
 protected:
  void SetUp() override {
    CameraRayTest::SetUp();
    camera = AddCamera(Vector3f{0, 0, 0}, -90, 0, true);
    player = AddObject(Vector3f{0, 0, 10}, Vector3f{1, 1, 1}, {}, "");
    player->mName = "Player";
    StartScene();
    engine.isPlaying = true;
    g_s_Logic->mPlayerEntity = player;
    g_s_Input->mCursorNow = CursorPoint{WindowWidth / 2, WindowHeight / 2};
  }
  void TearDown() override {
    if (g_s_Logic) g_s_Logic->mPlayerEntity = nullptr;
    CameraRayTest::TearDown();
  }
  c_Camera* camera = nullptr;
  Entity* player = nullptr;
};

TEST_F(FollowCameraRayTest, WallBetweenCameraAndPlayerPullsTheCameraPastIt) {
  // Without anything in the way the camera stays 9.24135 behind, 2 up.
  graphics().UpdateThirdPersonCamera();
  const float free = camera->Position.z;
  EXPECT_NEAR(free, 10.0f - 9.24135f, 1e-3f);

  Box("Wall", {0, 1, 5}, {3, 3, 0.5f});
  graphics().ResetFollowCamera();
  graphics().UpdateThirdPersonCamera();
  EXPECT_GT(camera->Position.z, 5.5f);
  EXPECT_LT(camera->Position.z, 10.0f);
  EXPECT_EQ(g_s_Physics->RayDepthInsideAABBs(camera->Position, camera->Front), 0.0f);
}

TEST_F(FollowCameraRayTest, SeeThroughBoxIsFadedAndLeavesTheCameraWhereItIs) {
  Entity* platform = Box("Platform", {0, 1, 5}, {3, 3, 0.5f});
  graphics().UpdateThirdPersonCamera();
  EXPECT_NEAR(camera->Position.z, 10.0f - 9.24135f, 1e-3f);
  EXPECT_EQ(Transparency(platform), 0.25f);
  // Once the box is out of the way, the next frame shows it again.
  GetBox(platform)->mCentre = Vector3f{0, 50, 5};
  c_AABBCollider::ShapesEdited();  // a write outside the collider's update
  graphics().UpdateThirdPersonCamera();
  EXPECT_EQ(Transparency(platform), 1.0f);
}

}  // namespace
