// The skinned draw on the generated strip model: its bone matrices move its
// vertices on screen, and each vertex follows the bones its integer ids name.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Graphics/c_Graphics.h"
#include "tests/support/GraphicsFixture.h"

namespace {

using graphics_test::Brightness;

constexpr int kSize = 64;

class SkinnedDraw : public graphics_test::EngineTest {
 protected:
  void SetUp() override {
    Start(true, kSize);
    if (HasFatalFailure()) return;
    // Looking along -z at the strip (x -0.25..0.25, y 0..2, facing +z).
    AddCamera(Vector3f{0.5f, 1.0f, 4.0f}, -90.0f, 0.0f, true);
    AddLight(0.0f);
    strip = AddObject(Vector3f{}, Vector3f{1, 1, 1}, {}, "skinned_strip.fbxanim");
    StartScene();
    model = static_cast<AnimatedModel*>(graphics().modelLoader.Load("skinned_strip.fbxanim"));
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->isAnimated);
  }

  // Window pixel of a world point, through the main camera.
  std::array<int, 2> Pixel(const Vector3f& p) {
    const Matrix4x4 vp = s_Graphics::ViewProjection(graphics().ActiveCamera());
    float c[4];
    for (int r = 0; r < 4; ++r) c[r] = vp(r, 0) * p.x + vp(r, 1) * p.y + vp(r, 2) * p.z + vp(r, 3);
    return {static_cast<int>((c[0] / c[3] * 0.5f + 0.5f) * kSize),
            static_cast<int>((c[1] / c[3] * 0.5f + 0.5f) * kSize)};
  }
  int BrightnessAt(const Vector3f& p) {
    const auto xy = Pixel(p);
    return Brightness(WindowPixel(xy[0], xy[1]));
  }

  Entity* strip = nullptr;
  AnimatedModel* model = nullptr;
};

TEST_F(SkinnedDraw, BoneOneMovesOnlyTheUpperHalf) {
  // Bone1 (the upper half, id 1) translated by 1 along x, unturned; Bone0
  // stays. Vertices whose ids did not arrive as integers would not follow.
  AnimationChannel& upper = model->animations[0].channels["Bone1"];
  upper.positionKeys = {VectorKey{Vector3f(1, 1, 0), 0.0}};
  upper.rotationKeys = {QuatKey{Quaternion{0, 0, 0, 1}, 0.0}};
  model->BuildAnimationTables();
  Frame();
  Frame();
  EXPECT_GT(BrightnessAt({0.0f, 0.4f, 0.0f}), 0) << "lower half in place";
  EXPECT_EQ(BrightnessAt({0.0f, 1.7f, 0.0f}), 0) << "upper half moved away";
  EXPECT_GT(BrightnessAt({1.0f, 1.7f, 0.0f}), 0) << "upper half drawn 1 along x";
  EXPECT_EQ(BrightnessAt({1.0f, 0.4f, 0.0f}), 0) << "lower half not moved";
}

TEST_F(SkinnedDraw, RestPoseAndPlayedClipDiffer) {
  // At tick 0 the strip stands upright; at tick 25 (clip 1's start) Bone1
  // has turned 45 degrees about z, taking the top towards -x.
  Frame();
  Frame();
  EXPECT_GT(BrightnessAt({0.0f, 1.9f, 0.0f}), 0);
  c_Graphics* g = GraphicsOf(strip);
  ASSERT_NE(g, nullptr);
  g->ChangeAnimations(1, true);
  Frame();
  Frame();
  EXPECT_EQ(BrightnessAt({0.0f, 1.9f, 0.0f}), 0);
  const float s = std::sqrt(0.5f);
  EXPECT_GT(BrightnessAt({-0.8f * s, 1.0f + 0.8f * s, 0.0f}), 0);
}

}  // namespace
