// Behaviour of the rendering components: restarting a clip, copies, the sky
// box's model, and the frustum corners the shadow pass asks the camera for.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/s_Windows.h"
#include "tests/support/GraphicsFixture.h"

namespace graphics_test {
namespace {

class ComponentTest : public EngineTest {
 protected:
  void SetUp() override {
    Start(false);
    // A model with two clips at 25 ticks per second and one without clips,
    // as loaded.
    auto* clipped = new AnimatedModel();
    clipped->animations.resize(1);
    clipped->animations[0].duration = 50;
    clipped->animations[0].ticksPerSecond = 25;
    clipped->clips = {AnimationClip{0, 25, 25}, AnimationClip{10, 40, 30}};
    graphics().modelLoader.models["clipped.fbxanim"] = clipped;
    auto* whole = new AnimatedModel();
    whole->animations.resize(1);
    whole->animations[0].duration = 50;  // ticks per second unset: 25
    graphics().modelLoader.models["whole.fbxanim"] = whole;
    graphics().modelLoader.models["static.fbxmvn"] = new Model();
  }
};

}  // namespace

TEST_F(ComponentTest, ChangeAnimationsRestartsTheClip) {
  struct Case {
    const char* model;
    float playSpeed;
    uint32_t clip;
    float time;
  } cases[] = {
      {"clipped.fbxanim", 1.0f, 1, 0.0f},    // forwards: from 0
      {"clipped.fbxanim", -1.0f, 1, 1.2f},   // backwards: the clip's length, 30 / 25 s
      {"clipped.fbxanim", -1.0f, 0, 1.0f},   // 25 / 25 s
      {"clipped.fbxanim", -1.0f, 5, 0.0f},   // no such clip
      {"whole.fbxanim", -2.0f, 0, 2.0f},     // no clips: the whole animation, 50 / 25 s
      {"static.fbxmvn", -1.0f, 0, 0.0f},     // not animated
      {"missing.fbxanim", -1.0f, 0, 0.0f},   // not loadable
  };
  for (const Case& c : cases) {
    c_Graphics g;
    g.model.directory = c.model;
    g.playSpeed = c.playSpeed;
    g.currentAnimationTime = 7.0f;
    g.isDoneOnce = true;
    g.ChangeAnimations(c.clip, true);
    EXPECT_EQ(g.currentAnim, c.clip) << c.model;
    EXPECT_TRUE(g.playAnimationOnce);
    EXPECT_FALSE(g.isDoneOnce);
    EXPECT_FLOAT_EQ(g.currentAnimationTime, c.time) << c.model << " " << c.playSpeed << " " << c.clip;
  }
}

TEST_F(ComponentTest, CopiesStartWithoutTransformOrGroup) {
  Entity* entity = AddObject(Vector3f{1, 2, 3}, Vector3f{1, 1, 1});
  StartScene();
  c_Graphics* g = GraphicsOf(entity);
  ASSERT_NE(graphics().TransformOf(*g), nullptr);
  EXPECT_TRUE(g->cachedTransform.mTransform.IsSet());
  c_Graphics copy(*g);
  EXPECT_FALSE(copy.cachedTransform.mTransform.IsSet());
  EXPECT_EQ(copy.mInstanceGroup.mOwner, nullptr);
  EXPECT_EQ(copy.model.directory, g->model.directory);
  // A transform replaced on the entity is found again, not the old one.
  factory().RemoveComponent(entity, entity->GetComponent<c_Transform>());
  EXPECT_EQ(graphics().TransformOf(*g), nullptr);
  auto* replacement = static_cast<c_Transform*>(factory().AddComponent(entity, component_type::Transform, true));
  EXPECT_EQ(graphics().TransformOf(*g), replacement);
}

TEST_F(ComponentTest, SkyBoxLoadsNothing) {
  c_SkyBox sky;
  EXPECT_EQ(sky.model.directory, "tmp");
  sky.LoadModel(graphics().textureCache, graphics().modelLoader);
  EXPECT_EQ(graphics().modelLoader.models.count("tmp"), 0u);
  EXPECT_EQ(sky.materials[0].DiffuseTexture.id, 0u);
}

TEST_F(ComponentTest, FrustumCornersOfTheShadowSlices) {
  c_Camera camera;
  camera.WorldUp = Vector3f{0, 1, 0};
  camera.Zoom = 90.0f;  // tan(45 degrees) = 1
  camera.Near = 1.0f;
  camera.UpdateCameraVectors();  // looking along -z, right +x, up +y
  graphics().shadowRange = 10.0f;
  WindowWidth = 200;
  WindowHeight = 100;  // aspect 2: the up half size is the right one / 2
  const std::vector<Vector3f> corners = camera.GetFrustumCorners(Vector3f{0, 0, -1}, Vector3f{0, 0, -10});
  ASSERT_EQ(corners.size(), 8u);
  const Vector3f expected[8] = {{1, 0.5f, -1},  {1, -0.5f, -1},  {-1, -0.5f, -1},  {-1, 0.5f, -1},
                                {10, 5, -10},   {10, -5, -10},   {-10, -5, -10},   {-10, 5, -10}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(corners[static_cast<size_t>(i)].x, expected[i].x, 1e-4f) << i;
    EXPECT_NEAR(corners[static_cast<size_t>(i)].y, expected[i].y, 1e-4f) << i;
    EXPECT_NEAR(corners[static_cast<size_t>(i)].z, expected[i].z, 1e-4f) << i;
  }

  // Three slices split at 0.2 and 0.6 of the range; Near comes back.
  std::vector<Vector3f> s0, s1, s2;
  camera.GetCascadeCorners(Vector3f{}, s0, s1, s2, 0.2f, 0.6f, 10.0f);
  ASSERT_EQ(s0.size(), 8u);
  ASSERT_EQ(s1.size(), 8u);
  ASSERT_EQ(s2.size(), 8u);
  EXPECT_EQ(camera.Near, 1.0f);
  EXPECT_NEAR(s0[0].z, -1.0f, 1e-5f);   // the camera's near plane
  EXPECT_NEAR(s0[4].z, -2.0f, 1e-5f);   // 0.2 x range
  EXPECT_NEAR(s1[0].z, -2.0f, 1e-5f);
  EXPECT_NEAR(s1[4].z, -6.0f, 1e-5f);   // 0.6 x range
  EXPECT_NEAR(s2[0].z, -6.0f, 1e-5f);
  EXPECT_NEAR(s2[4].z, -10.0f, 1e-5f);  // the range
  EXPECT_NEAR(s2[4].x, 10.0f, 1e-4f);
  EXPECT_NEAR(s0[4].x, 2.0f, 1e-4f);
}

}  // namespace graphics_test
