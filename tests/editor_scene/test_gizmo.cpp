// The gizmo layer's maths: the matrix split and rebuilt as the engine's
// transform builds it, the handles' hit tests and a drag of each operation.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

#include "Editor/Gizmo.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Transform/c_Transform.h"

namespace {

Matrix4x4 WorldOf(Vector3f t, Vector3f r, Vector3f s) {
  c_Transform transform;
  transform.mTrans = t;
  transform.mRotation = r;
  transform.mScale = s;
  transform.Update();
  return transform.mWorldMatrix;
}

// Largest difference between two matrices, relative to the largest element.
float Difference(const float* a, const float* b) {
  float d = 0.0f, size = 1.0f;
  for (int i = 0; i < 16; ++i) {
    d = std::max(d, std::fabs(a[i] - b[i]));
    size = std::max(size, std::fabs(a[i]));
  }
  return d / size;
}

struct Case {
  Vector3f t, r, s;
};

const Case kCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, -2, 3}, {30, 45, 60}, {2, 0.5f, 3}},
    {{-100, 5, 0.25f}, {-170, 10, 179}, {1, 1, 1}},
    {{0, 0, 0}, {10, 90, 20}, {1, 2, 3}},
    {{4, 4, 4}, {-35, -90, 80}, {0.1f, 0.1f, 7}},
    {{7, 0, -7}, {0, 89.99f, 0}, {1, 1, 1}},
    {{0, 3, 0}, {359, 271, 0.5f}, {5, 5, 5}},
    {{1e3f, -1e3f, 2}, {120, -60, -120}, {0.01f, 100, 1}},
};

TEST(GizmoMaths, DecomposeThenRecomposeGivesTheMatrixBack) {
  for (const Case& c : kCases) {
    float m[16], t[3], r[3], s[3], back[16];
    gizmo::FromEngine(WorldOf(c.t, c.r, c.s), m);
    gizmo::DecomposeMatrixToComponents(m, t, r, s);
    gizmo::RecomposeMatrixFromComponents(t, r, s, back);
    EXPECT_LT(Difference(m, back), 4e-7f) << c.r.x << " " << c.r.y << " " << c.r.z;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t[i], m[12 + i]);
    EXPECT_NEAR(s[0], c.s.x, 1e-5f * c.s.x);
    EXPECT_NEAR(s[1], c.s.y, 1e-5f * c.s.y);
    EXPECT_NEAR(s[2], c.s.z, 1e-5f * c.s.z);
    // A transform holding the parts builds the same world matrix.
    float world[16];
    gizmo::FromEngine(WorldOf({t[0], t[1], t[2]}, {r[0], r[1], r[2]}, {s[0], s[1], s[2]}), world);
    EXPECT_LT(Difference(m, world), 1e-6f) << c.r.x << " " << c.r.y << " " << c.r.z;
  }
}

TEST(GizmoMaths, RecomposeIsTheTransformsOwnMatrixAndClampsTinyScales) {
  const float t[3] = {1, 2, 3}, r[3] = {10, 20, 30}, s[3] = {2, 3, 4};
  float m[16], expected[16];
  gizmo::RecomposeMatrixFromComponents(t, r, s, m);
  gizmo::FromEngine(WorldOf({1, 2, 3}, {10, 20, 30}, {2, 3, 4}), expected);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expected[i]) << i;
  const float tiny[3] = {0, 1e-9f, -1e-8f};
  gizmo::RecomposeMatrixFromComponents(t, r, tiny, m);
  gizmo::FromEngine(WorldOf({1, 2, 3}, {10, 20, 30}, {0.001f, 0.001f, 0.001f}), expected);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expected[i]) << i;
}

// A camera at (0, 0, 10) looking down -z at an object at the origin, in a
// 800 x 600 rectangle at (100, 50).
class GizmoHandles : public ::testing::Test {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1000, 700);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    c_Camera camera;
    camera.Position = Vector3f{0, 0, 10};
    camera.WorldUp = Vector3f{0, 1, 0};
    camera.UpdateCameraVectors();
    camera.UpdateView();
    Matrix4x4 projection;
    // 45 degrees vertically, aspect 4:3.
    const float f = 1.0f / std::tan(22.5f * 3.1415927f / 180.0f);
    projection(0, 0) = f / (800.0f / 600.0f);
    projection(1, 1) = f;
    projection(2, 2) = -(300.0f + 0.1f) / (300.0f - 0.1f);
    projection(2, 3) = -2.0f * 300.0f * 0.1f / (300.0f - 0.1f);
    projection(3, 2) = -1.0f;
    projection(3, 3) = 0.0f;
    gizmo::FromEngine(camera.view, view);
    gizmo::FromEngine(projection, proj);
    gizmo::FromEngine(Matrix4x4::Identity(), object);
    gizmo::SetRect(100, 50, 800, 600);
    gizmo::Enable(true);
  }
  void TearDown() override { ImGui::DestroyContext(); }

  // One frame with the manipulator in a window covering the rectangle.
  void Frame(gizmo::Operation op, ImVec2 mouse, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    gizmo::BeginFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1000, 700));
    ImGui::Begin("View", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    gizmo::SetRect(100, 50, 800, 600);
    gizmo::Manipulate(view, proj, op, gizmo::LOCAL, object);
    ImGui::End();
    ImGui::Render();
  }

  float view[16], proj[16], object[16];
  // The object's centre on screen.
  const ImVec2 centre{500, 350};
};

TEST_F(GizmoHandles, EachHandleIsHitWhereItIsDrawn) {
  struct Hit {
    gizmo::Operation op;
    ImVec2 at;
    int handle;
  };
  // Arrows: x to the right, y up; z points at the camera, seen end on. The
  // rings about x and y are seen edge on, the ring about z as a circle.
  const Hit hits[] = {
      {gizmo::TRANSLATE, {centre.x + 60, centre.y}, 1}, {gizmo::TRANSLATE, {centre.x, centre.y - 60}, 2},
      {gizmo::TRANSLATE, {centre.x + 40, centre.y - 40}, 0}, {gizmo::TRANSLATE, {centre.x + 3, centre.y + 30}, 0},
      {gizmo::TRANSLATE, {centre.x - 60, centre.y}, 0},      {gizmo::SCALE, {centre.x + 60, centre.y}, 1},
      {gizmo::SCALE, {centre.x, centre.y - 60}, 2},          {gizmo::ROTATE, {centre.x, centre.y - 60}, 1},
      {gizmo::ROTATE, {centre.x - 60, centre.y}, 2},         {gizmo::ROTATE, {centre.x + 30, centre.y - 30}, 0},
  };
  for (const Hit& h : hits)
    EXPECT_EQ(gizmo::HandleAt(view, proj, h.op, object, h.at), h.handle) << h.op << " " << h.at.x << "," << h.at.y;
  // The ring about z, face on: a circle, hit on the diagonal as far out as
  // the arrows reach, and not halfway in.
  float arrow = 0.0f, ring = 0.0f;
  for (float d = 200; d > 0 && arrow == 0.0f; d -= 1.0f)
    if (gizmo::HandleAt(view, proj, gizmo::TRANSLATE, object, ImVec2(centre.x + d, centre.y)) == 1) arrow = d;
  for (float d = 200; d > 0 && ring == 0.0f; d -= 1.0f)
    if (gizmo::HandleAt(view, proj, gizmo::ROTATE, object, ImVec2(centre.x + d * 0.7071f, centre.y - d * 0.7071f)) == 3)
      ring = d;
  ASSERT_GT(arrow, 30.0f);
  EXPECT_NEAR(ring, arrow, 2.0f);
  EXPECT_EQ(gizmo::HandleAt(view, proj, gizmo::ROTATE, object, ImVec2(centre.x + ring * 0.35f, centre.y - ring * 0.35f)), 0);
}

TEST_F(GizmoHandles, DragsChangeOnlyTheirOwnPart) {
  // Translate along x: only the x of the translation moves.
  const float before[16] = {object[0], object[1], object[2], object[3], object[4], object[5], object[6], object[7],
                            object[8], object[9], object[10], object[11], object[12], object[13], object[14], object[15]};
  const ImVec2 grab(centre.x + 60, centre.y);
  Frame(gizmo::TRANSLATE, grab, false);
  Frame(gizmo::TRANSLATE, grab, false);
  EXPECT_TRUE(gizmo::IsOver());
  Frame(gizmo::TRANSLATE, grab, true);
  EXPECT_TRUE(gizmo::IsUsing());
  for (int i = 1; i <= 5; ++i) Frame(gizmo::TRANSLATE, ImVec2(grab.x + 10.0f * i, grab.y + 3.0f * i), true);
  Frame(gizmo::TRANSLATE, ImVec2(grab.x + 50, grab.y + 15), false);
  EXPECT_FALSE(gizmo::IsUsing());
  EXPECT_GT(object[12], 0.3f);
  for (int i = 0; i < 16; ++i)
    if (i != 12) {
      EXPECT_EQ(object[i], before[i]) << i;
    }

  // Rotate about z (the ring seen face on): only the upper 3 x 3 turns,
  // about z.
  gizmo::FromEngine(Matrix4x4::Identity(), object);
  float t0[3], r0[3], s0[3];
  gizmo::DecomposeMatrixToComponents(object, t0, r0, s0);
  ImVec2 at;
  bool found = false;
  for (float a = 0.3f; a < 1.3f && !found; a += 0.05f)
    for (float rr = 20; rr < 200 && !found; rr += 1.0f) {
      at = ImVec2(centre.x + rr * std::cos(a), centre.y - rr * std::sin(a));
      found = gizmo::HandleAt(view, proj, gizmo::ROTATE, object, at) == 3;
    }
  ASSERT_TRUE(found);
  Frame(gizmo::ROTATE, at, false);
  Frame(gizmo::ROTATE, at, true);
  ASSERT_TRUE(gizmo::IsUsing());
  for (int i = 1; i <= 4; ++i) Frame(gizmo::ROTATE, ImVec2(at.x - 8.0f * i, at.y - 4.0f * i), true);
  Frame(gizmo::ROTATE, ImVec2(at.x - 32, at.y - 16), false);
  float t[3], r[3], s[3];
  gizmo::DecomposeMatrixToComponents(object, t, r, s);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t[i], t0[i]);
  EXPECT_GT(std::fabs(r[2]), 2.0f);
  EXPECT_NEAR(r[0], 0.0f, 1e-3f);
  EXPECT_NEAR(r[1], 0.0f, 1e-3f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(s[i], 1.0f, 1e-5f);

  // Scale along y: only the second column grows.
  gizmo::FromEngine(Matrix4x4::Identity(), object);
  const ImVec2 top(centre.x, centre.y - 60);
  Frame(gizmo::SCALE, top, false);
  Frame(gizmo::SCALE, top, true);
  for (int i = 1; i <= 4; ++i) Frame(gizmo::SCALE, ImVec2(top.x, top.y - 10.0f * i), true);
  Frame(gizmo::SCALE, ImVec2(top.x, top.y - 40), false);
  EXPECT_GT(object[5], 1.2f);
  for (int i = 0; i < 16; ++i)
    if (i != 5) {
      EXPECT_EQ(object[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
}

}  // namespace
