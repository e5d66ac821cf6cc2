// The form's geometry: which face of a box it lies on, the turn onto a wall,
// its quad and trailing edge, and where the return and the teleport put the
// form and the player.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/s_Logic.h"
#include "tests/shadow_form/ShadowFormFixture.h"

namespace {

void ExpectNear(const Vector3f& got, const Vector3f& want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}
Vector3f Column(const Matrix4x4& r, int c) { return Vector3f{r(0, c), r(1, c), r(2, c)}; }

class FormGeometry : public test::ShadowFormFixture {
 protected:
  std::vector<std::array<Vector3f, 3>>& Trail() { return g_s_Graphics->shadowQuadTriangles; }
};

TEST_F(FormGeometry, FaceChosenByWhichSideTheFormIsOn) {
  Build();
  Entity* box = Surface("Floor", Vector3f{0, 0, 0}, Vector3f{1, 1, 1});
  struct Case {
    const char* label;
    Vector3f at;
    int startFace, face;
    Vector3f dir;
    bool climbing;
  };
  const std::vector<Case> cases = {
      {"touching the top counts as on it", {0, 1.25f, 0}, 3, 0, {0, -1, 0}, false},
      {"below", {0, -1.25f, 0}, 0, 1, {0, 1, 0}, false},
      {"+x side", {1.5f, 0, 0}, 0, 4, {-1, 0, 0}, true},
      {"-x side", {-1.5f, 0, 0}, 0, 5, {1, 0, 0}, true},
      {"+z side", {0, 0, 1.5f}, 0, 2, {0, 0, -1}, true},
      {"-z side", {0, 0, -1.5f}, 0, 3, {0, 0, 1}, true},
      {"above and beside: the top wins", {1.5f, 1.25f, 0}, 4, 0, {0, -1, 0}, false},
      {"inside: the face stays", {0, 0, 0}, 2, 2, {0, 0, -1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PutForm(c.at, Vector3f{0.5f, 0.25f, 0.5f});  // sums exact in floats
    shadow->mFace = c.startFace;
    shadow->mSurfaceDir = c.dir;  // what the start face would hold
    shadow->mIsClimbingWall = c.climbing;
    formBody->mVelocity = Vector3f{1, 2, 3};
    shadow->mSurface = box;
    shadow->AttachToSurface(90.0f);
    EXPECT_EQ(shadow->mFace, c.face);
    EXPECT_EQ(shadow->mSurfaceDir, c.dir);
    EXPECT_EQ(shadow->mIsClimbingWall, c.climbing);
    EXPECT_EQ(formBody->mUseGravity, c.face == 0);
    EXPECT_EQ(formBody->mVelocity, (Vector3f{0, 0, 0}));
  }
  // No surface: nothing at all.
  shadow->mSurface = nullptr;
  formBody->mVelocity = Vector3f{1, 0, 0};
  shadow->AttachToSurface(-90.0f);
  EXPECT_EQ(formBody->mVelocity, (Vector3f{1, 0, 0}));
}

TEST_F(FormGeometry, FromFloorOntoWallTiltsTurnsAndPitchesTheCamera) {
  Build();
  TurnCamera(0.0f);
  Entity* wall = Surface("WallNth", Vector3f{0, 2, 0}, Vector3f{1, 2, 1});
  PutForm(Vector3f{1.5f, 0.5f, 0});
  formTransform->mRotation = Vector3f{0, 0, 0};
  formTransform->Update();
  ASSERT_EQ(shadow->mFace, 0);
  shadow->mSurface = wall;
  shadow->AttachToSurface(-90.0f);
  EXPECT_EQ(shadow->mFace, 4);
  EXPECT_TRUE(shadow->mIsClimbingWall);
  // Its up points away from the wall, its front up the wall (within what
  // the angles' round trip through the transform keeps).
  const Matrix4x4 turned = formTransform->mRotMatrix;
  ExpectNear(Column(turned, 1), Vector3f{1, 0, 0}, 1e-3f);
  ExpectNear(Column(turned, 2), Vector3f{0, 1, 0}, 1e-3f);
  ExpectNear(Column(turned, 0), Vector3f{0, 0, 1}, 1e-3f);
  EXPECT_NEAR(g_s_Graphics->ActiveCamera().Pitch, 90.0f, 1e-4f);
  EXPECT_FALSE(formBody->mUseGravity);

  // Again on the same face: only the body changes.
  formBody->mVelocity = Vector3f{0, 3, 0};
  shadow->AttachToSurface(-90.0f);
  EXPECT_EQ(formTransform->mRotMatrix, turned);
  EXPECT_NEAR(g_s_Graphics->ActiveCamera().Pitch, 90.0f, 1e-4f);
  EXPECT_EQ(formBody->mVelocity, (Vector3f{0, 0, 0}));
  EXPECT_FALSE(formBody->mUseGravity);
}

TEST_F(FormGeometry, RoundingPastOneDoesNotTurnTheFormIntoNaN) {
  Build();
  Entity* wall = Surface("WallNth", Vector3f{0, 2, 0}, Vector3f{1, 2, 1});
  PutForm(Vector3f{-1.5f, 0.5f, 0});  // the -x side: into the face is +x
  formTransform->mRotMatrix(0, 0) = 1.0f + 4e-7f;
  shadow->mSurface = wall;
  shadow->AttachToSurface(-90.0f);
  ASSERT_EQ(shadow->mFace, 5);
  const Vector3f angles = formTransform->mRotation;
  EXPECT_TRUE(std::isfinite(angles.x) && std::isfinite(angles.y) && std::isfinite(angles.z));
  for (float v : formTransform->mRotMatrix.m) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(FormGeometry, FaceQuadCornersAndTheirTriangles) {
  Build();
  PutForm(Vector3f{1, 2, 3});
  struct Case {
    int face;
    std::vector<Vector3f> corners;
  };
  const std::vector<Case> cases = {
      {0, {{1.3f, 2.001f, 2.7f}, {0.7f, 2.001f, 2.7f}, {1.3f, 2.001f, 3.3f}, {0.7f, 2.001f, 3.3f}}},
      {1, {{0.7f, 1.999f, 3.3f}, {1.3f, 1.999f, 3.3f}, {0.7f, 1.999f, 2.7f}, {1.3f, 1.999f, 2.7f}}},
      {2, {}}, {3, {}}, {4, {}}, {5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    shadow->ComputeFaceQuad(c.face);
    ASSERT_EQ(shadow->mEdge.size(), c.corners.size());
    for (size_t i = 0; i < c.corners.size(); ++i) ExpectNear(shadow->mEdge[i], c.corners[i]);
  }

  // On the top: (c3, c4, c2) and (c3, c1, c2), each from both sides.
  Trail().clear();
  shadow->mFace = 0;
  shadow->fOnShadow(false);
  EXPECT_TRUE(shadow->mIsActive);
  const auto& c = shadow->mEdge;
  ASSERT_EQ(Trail().size(), 4u);
  EXPECT_EQ(Trail()[0], (std::array<Vector3f, 3>{c[2], c[3], c[1]}));
  EXPECT_EQ(Trail()[1], (std::array<Vector3f, 3>{c[1], c[3], c[2]}));
  EXPECT_EQ(Trail()[2], (std::array<Vector3f, 3>{c[2], c[0], c[1]}));
  EXPECT_EQ(Trail()[3], (std::array<Vector3f, 3>{c[1], c[0], c[2]}));

  // A side face has no quad, so nothing is laid; swimming lays none either.
  Trail().clear();
  shadow->mFace = 4;
  shadow->fOnShadow(false);
  EXPECT_TRUE(Trail().empty());
  EXPECT_TRUE(shadow->mIsActive);
  shadow->mFace = 0;
  shadow->fOnShadow(true);
  EXPECT_TRUE(Trail().empty());
  EXPECT_TRUE(shadow->shadowSwimming);
}

TEST_F(FormGeometry, TrailingEdgeOnlyWhileAMovementKeyIsHeld) {
  Build();
  Frame();
  PutForm(Vector3f{1, 2, 3});
  shadow->mFace = 0;
  shadow->mEdge = {Vector3f{9, 9, 9}};
  shadow->ComputeQuad();
  EXPECT_TRUE(shadow->mEdge.empty());

  Frame({'W'});  // the snapshot holds W from here on
  PutForm(Vector3f{1, 2, 3});
  shadow->ComputeQuad();
  ASSERT_EQ(shadow->mEdge.size(), 2u);
  ExpectNear(shadow->mEdge[0], Vector3f{0.7f, 2.001f, 3.3f});
  ExpectNear(shadow->mEdge[1], Vector3f{1.3f, 2.001f, 3.3f});
}

TEST_F(FormGeometry, ReturnAndTeleportOffsets) {
  Build();
  c_ShadowStretching* mine = player->GetComponent<c_ShadowStretching>();
  playerTransform->mTrans = Vector3f{1, 0.975f, 2};
  playerTransform->mRotation = Vector3f{0, 90, 0};
  playerTransform->Update();
  mine->ReturnShadow();
  ExpectNear(formTransform->mTrans, Vector3f{1.5f, 0, 2});

  const float height = form->GetComponent<c_CapsuleCollider>()->mHeight;
  struct Case {
    const char* label;
    bool climbing;
    Vector3f playerAt;
  };
  const std::vector<Case> cases = {
      {"on a floor: raised by the capsule", false, {4, 0.2f + height, 4}},
      {"on a wall: exactly at the form", true, {4, 0.2f, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PutForm(Vector3f{4, 0.2f, 4});
    playerTransform->mTrans = Vector3f{1, 0.975f, 2};
    shadow->mIsClimbingWall = c.climbing;
    shadow->mIsActive = true;
    shadow->shadowSwimming = true;
    shadow->mFace = 4;
    shadow->mSurfaceDir = Vector3f{-1, 0, 0};
    g_s_Graphics->shadowQuadTriangles.push_back({});
    mine->Teleport();  // the player's component moves nobody
    ExpectNear(playerTransform->mTrans, Vector3f{1, 0.975f, 2});
    shadow->Teleport();
    ExpectNear(playerTransform->mTrans, c.playerAt);
    EXPECT_FALSE(shadow->mIsClimbingWall || shadow->mIsActive || shadow->shadowSwimming);
    EXPECT_EQ(shadow->mFace, 0);
    EXPECT_EQ(shadow->mSurfaceDir, (Vector3f{0, -1, 0}));
    EXPECT_TRUE(g_s_Graphics->shadowQuadTriangles.empty());
  }

  // A form without a capsule: the player lands at the form, and the log
  // says why.
  factory().RemoveComponent(form, form->GetComponent<c_CapsuleCollider>());
  PutForm(Vector3f{6, 1, 6});
  shadow->Teleport();
  ExpectNear(playerTransform->mTrans, Vector3f{6, 1, 6});
  EXPECT_EQ(LogLines("no capsule"), 1);
}

TEST_F(FormGeometry, StaleFormIdMovesNobody) {
  Build();
  // The first entity of the map is what an absent id would fall back to.
  c_Transform* first = factory().mEntities.begin()->second.GetComponent<c_Transform>();
  ASSERT_NE(first, nullptr);
  const Vector3f firstAt = first->mTrans;
  c_ShadowStretching* mine = player->GetComponent<c_ShadowStretching>();
  mine->mShadowEntityId = 12345;
  mine->ReturnShadow();
  EXPECT_EQ(first->mTrans, firstAt);
}

}  // namespace
