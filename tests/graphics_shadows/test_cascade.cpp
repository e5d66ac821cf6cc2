// Cascade geometry on the CPU: the slice ends, the light-aligned boxes and
// the light-space matrices that map each box onto the unit cube.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "Engine/Graphics/Rotation.h"
#include "tests/support/GraphicsFixture.h"

namespace {

class CascadeGeometry : public graphics_test::EngineTest {
 protected:
  void SetUp() override {
    Start(false);
    if (HasFatalFailure()) return;
    camera = AddCamera(Vector3f{0.0f, 3.0f, 8.0f}, -90.0f, -20.0f, true);
    AddLight(0.0f);
    StartScene();
    camera->UpdateCameraVectors();
  }
  std::vector<Vector3f> Slice(int k) {
    std::vector<Vector3f> s[3];
    camera->GetCascadeCorners(camera->Position, s[0], s[1], s[2], 0.2f, 0.6f, graphics().shadowRange);
    return s[k];
  }
  c_Camera* camera = nullptr;
};

TEST_F(CascadeGeometry, EndsFollowTheShadowRange) {
  struct Case {
    float range;
    float ends[3];
  } cases[] = {{64.0f, {12.8f, 38.4f, 64.0f}}, {10.0f, {2.0f, 6.0f, 10.0f}}, {100.0f, {20.0f, 60.0f, 100.0f}}};
  for (const Case& c : cases) {
    graphics().shadowRange = c.range;
    graphics().ComputeCascades();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(graphics().cascadeEnds[k], c.ends[k], 1e-4f) << c.range << " " << k;
  }
  // The scene start puts the range back to 64.
  StartScene();
  EXPECT_FLOAT_EQ(graphics().shadowRange, 64.0f);
}

float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

TEST_F(CascadeGeometry, BoxesHoldTheirSlicesAndMatricesMapThemOntoTheUnitCube) {
  const Matrix4x4 turn = MakeRotation(90.0f, Vector3f{0, 1, 0});
  const Vector3f turned{turn(0, 0) - turn(0, 1), turn(1, 0) - turn(1, 1), turn(2, 0) - turn(2, 1)};
  // The default light, one turned a quarter about the vertical, and
  // vertical lights, for which (0, 1, 0) is no usable up vector.
  const Vector3f lights[] = {{1, -1, 0}, turned, {0, -1, 0}, {0, 1, 0}, {1e-5f, -1, 0}, {0.3f, -0.2f, 0.9f}};
  for (const Vector3f& light : lights) {
    SCOPED_TRACE(testing::Message() << light.x << " " << light.y << " " << light.z);
    graphics().lightDir = light;
    graphics().ComputeCascades();
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      const std::vector<Vector3f> slice = Slice(k);
      ASSERT_EQ(slice.size(), 8u);
      const CascadeBounds box = graphics().ComputeCascadeBounds(slice);
      const Vector3f axes[3] = {box.right, box.up, box.forward};
      for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(Dot(axes[a], axes[a]), 1.0f, 1e-5f);
        for (int b = a + 1; b < 3; ++b) EXPECT_NEAR(Dot(axes[a], axes[b]), 0.0f, 1e-5f);
      }
      // F points towards the light.
      const float len = std::sqrt(Dot(light, light));
      EXPECT_NEAR(Dot(box.forward, light), -len, 1e-4f * len);
      // Every slice corner lies inside the box by at least the margins:
      // 6 to either side, 2 up and down, 26 towards the light, 7.5 away.
      for (const Vector3f& p : slice) {
        const float r = Dot(p, box.right), u = Dot(p, box.up), f = Dot(p, box.forward);
        EXPECT_GE(r, box.lowest.x + 6.0f - 1e-3f);
        EXPECT_LE(r, box.highest.x - 6.0f + 1e-3f);
        EXPECT_GE(u, box.lowest.y + 2.0f - 1e-3f);
        EXPECT_LE(u, box.highest.y - 2.0f + 1e-3f);
        EXPECT_GE(f, box.lowest.z + 7.5f - 1e-3f);
        EXPECT_LE(f, box.highest.z - 26.0f + 1e-3f);
      }
      EXPECT_NEAR(box.width, box.highest.x - box.lowest.x, 1e-4f);
      EXPECT_NEAR(box.depth, box.highest.z - box.lowest.z, 1e-4f);
      // The light matrix maps the box's eight corners onto the eight corners
      // of [-1, 1]^3, the corner nearest the light onto depth -1.
      const Matrix4x4& m = graphics().lightSpaceMatrices[k];
      std::set<int> seen;
      for (const Vector3f& c : box.corners) {
        float q[4];
        for (int r = 0; r < 4; ++r) q[r] = m(r, 0) * c.x + m(r, 1) * c.y + m(r, 2) * c.z + m(r, 3);
        EXPECT_NEAR(q[3], 1.0f, 1e-6f);
        int code = 0;
        for (int i = 0; i < 3; ++i) {
          EXPECT_NEAR(std::fabs(q[i]), 1.0f, 2e-4f) << i;
          if (q[i] > 0) code |= 1 << i;
        }
        seen.insert(code);
        const bool towardsLight = Dot(c, box.forward) > (box.lowest.z + box.highest.z) * 0.5f;
        EXPECT_EQ(q[2] < 0, towardsLight);
      }
      EXPECT_EQ(seen.size(), 8u);
    }
  }
}

}  // namespace
