/*
 * Builds transforms by hand, runs their update and checks the matrices and angles that come out.
 * The plain tests need no engine: they set scale, rotation and translation on a local component,
 * call Update, then read the world matrix and the part matrices, which keep their old values until
 * that call. The TransformSystem tests go through the engine fixture instead, where components are
 * stored by the factory and updated in storage order. That order matters to parented transforms,
 * since a child reads whatever world matrix its parent holds at that moment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Engine/Transform/c_Transform.h"
#include "Engine/Transform/s_Transform.h"
#include "tests/support/EngineFixture.h"

namespace {

// Turns by 90 degrees go through float sine and cosine, which leave tiny residues where the exact
// result is 0, so results of rotations are compared within 1e-5.
void ExpectNear(const Vector3f& actual, const Vector3f& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

void ExpectMatrixNear(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << "element " << i;
}

TEST(Transform, DefaultUpdateGivesIdentities) {
  c_Transform t;
  t.Update();
  const Matrix4x4 identity;
  EXPECT_EQ(t.mWorldMatrix, identity);
  EXPECT_EQ(t.mRotMatrix, identity);
  EXPECT_EQ(t.mScaleMatrix, identity);
  EXPECT_EQ(t.mTransMatrix, identity);
  EXPECT_EQ(t.mRotPart, kIdentity3x3);
}

// The usual range runs from -1 to 359, not from 0 to 360. So 359.5 becomes 359.5 - 360 = -0.5 and
// -30 becomes 330, while -0.5 and 359 lie inside it and stay. Whole turns drop out: 36000.5 is 100
// turns and 0.5.
TEST(Transform, AnglesWrapAndAlwaysFinish) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in;
    float out;
  };
  const Case exact[] = {{-30, 330},    {720, 0},          {359.5f, -0.5f}, {360, 0},       {359, 359},
                        {0, 0},        {-360, 0},         {-0.5f, -0.5f}, {1e-30f, 1e-30f}, {-1e-30f, 0},
                        {36000.5f, 0.5f}, {-36000.5f, -0.5f}, {7200.25f, 0.25f}};
  for (const Case& c : exact) {
    c_Transform t;
    t.mRotation = Vector3f{c.in, c.in, c.in};
    t.Update();
    EXPECT_EQ(t.mRotation.x, c.out) << c.in;
    EXPECT_EQ(t.mRotation.y, c.out) << c.in;
    EXPECT_EQ(t.mRotation.z, c.out) << c.in;
  }
  // Huge finite angles land in the usual range.
  for (float huge : {1e30f, -1e30f, 3.4e38f, -3.4e38f, 16777217.0f * 360.0f}) {
    // Around 1e30 neighbouring floats lie far more than 360 apart, so taking off 360 again and
    // again would change nothing and a loop doing so would not end. The exact remainder is left
    // open here; just the range and a finite matrix are required.
    c_Transform t;
    t.mRotation = Vector3f{huge, 0, 0};
    t.Update();
    EXPECT_GE(t.mRotation.x, -1.0f) << huge;
    EXPECT_LE(t.mRotation.x, 359.0f) << huge;
    EXPECT_TRUE(std::isfinite(t.mWorldMatrix.m[5]));
  }
  // Infinite and NaN angles stay as they are.
  c_Transform t;
  t.mRotation = Vector3f{inf, -inf, std::nanf("")};
  t.Update();
  EXPECT_EQ(t.mRotation.x, inf);
  EXPECT_EQ(t.mRotation.y, -inf);
  // NaN compares unequal even to itself, so EXPECT_EQ could not check this one.
  EXPECT_TRUE(std::isnan(t.mRotation.z));
}

TEST(Transform, MatricesComposeScaleRotationTranslation) {
  c_Transform t;
  t.mScale = Vector3f{2, 1, 1};
  t.mRotation = Vector3f{0, 0, 90};
  t.mTrans = Vector3f{5, 0, 0};
  t.Update();
  // Scale takes (1, 0, 0) to (2, 0, 0), the quarter turn about Z takes that to (0, 2, 0), and the
  // translation adds 5 to x. Translating before the other two would give a different point.
  ExpectNear(t.mWorldMatrix.TransformPoint(Vector3f{1, 0, 0}), Vector3f{5, 2, 0});
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(t.mRotPart[r][c], t.mRotMatrix(r, c));
  }

  c_Transform turned;
  turned.mRotation = Vector3f{90, 90, 0};  // X first, then Y
  turned.Update();
  // The X turn takes (0, 1, 0) to (0, 0, 1), and the Y turn takes that to (1, 0, 0). With Y first
  // the point would end at (0, 0, 1), so this one point tells the two orders apart.
  ExpectNear(turned.mRotMatrix.TransformPoint(Vector3f{0, 1, 0}), Vector3f{1, 0, 0});
}

TEST(Transform, ParentWorldMatrixComposesFirst) {
  c_Transform parent;
  parent.mTrans = Vector3f{0, 10, 0};
  parent.Update();
  c_Transform child;
  child.mTrans = Vector3f{1, 0, 0};
  child.mParent = &parent;
  // The parent has to be updated before this call, because the child multiplies in the parent's
  // stored world matrix. The child's own mTransMatrix stays local, without the parent's 10 in y.
  child.Update();
  ExpectMatrixNear(child.mWorldMatrix, Matrix4x4::Translation(1, 10, 0));
  EXPECT_EQ(child.mTransMatrix, Matrix4x4::Translation(1, 0, 0));
}

TEST(Transform, ScriptOperationsAdd) {
  c_Transform t;
  // The default scale is 1 and the operation adds rather than multiplies, so 1 + 1 gives 2 on each
  // axis. fSetScale below replaces the value instead.
  t.fScale(1, 1, 1);
  t.fRotate(10, 0, -5);
  t.fTranslate(1, 2, 3);
  EXPECT_EQ(t.fGetScale(), Vector3f(2, 2, 2));
  EXPECT_EQ(t.fGetRotation(), Vector3f(10, 0, -5));
  EXPECT_EQ(t.fGetTranslation(), Vector3f(1, 2, 3));
  t.fSetScale(3, 3, 3);
  EXPECT_EQ(t.mScale, Vector3f(3, 3, 3));
}

TEST(Transform, CopyThenResetRestores) {
  c_Transform t;
  t.mScale = Vector3f{1, 2, 3};
  t.mTrans = Vector3f{4, 5, 6};
  t.mRotation = Vector3f{10, 20, 30};
  t.Update();
  const Matrix4x4 world = t.mWorldMatrix;
  const Matrix4x4 rotation = t.mRotMatrix;
  // The saved state covers the axes as well as scale, translation and rotation. Update after reset
  // rebuilds the matrices from the same inputs, which is why they can be compared exactly.
  t.copy();
  t.mScale = Vector3f{9, 9, 9};
  t.mTrans = Vector3f{-1, 0, 0};
  t.mRotation = Vector3f{45, 0, 0};
  t.mAxes[0] = Vector3f{0, 0, 1};
  t.Update();
  t.reset();
  t.Update();
  EXPECT_EQ(t.mWorldMatrix, world);
  EXPECT_EQ(t.mRotMatrix, rotation);
  EXPECT_EQ(t.mAxes[0], Vector3f(1, 0, 0));
}

TEST(Transform, SetRotationAboutAxesTurnsAboutTheOwnAxes) {
  c_Transform reference;
  reference.mRotation = Vector3f{0, 30, 0};
  reference.Update();

  c_Transform t;
  t.mAxes[1] = Vector3f{0, 2, 0};  // normalised for the computation
  t.mScale = Vector3f{3, 3, 3};
  t.Update();
  const Matrix4x4 scale = t.mScaleMatrix;
  // 390 is one turn and 30 degrees, so the matrix must match the reference turned by 30, although
  // the stored angle keeps its 390. The axis likewise keeps its length of 2, and the scale matrix
  // is left alone.
  t.SetRotationAboutAxes(0, 390, 0);
  EXPECT_EQ(t.mRotation, Vector3f(0, 390, 0));  // not wrapped
  EXPECT_EQ(t.mAxes[1], Vector3f(0, 2, 0));
  ExpectMatrixNear(t.mRotMatrix, reference.mRotMatrix);
  EXPECT_EQ(t.mScaleMatrix, scale);

  // A zero axis row, or all angles zero, leave the identity.
  c_Transform flat;
  flat.mAxes[1] = Vector3f{0, 0, 0};
  // A zero row has no direction to normalise; the identity is expected rather than a matrix full
  // of NaN.
  flat.SetRotationAboutAxes(0, 45, 0);
  EXPECT_EQ(flat.mRotMatrix, Matrix4x4());
  flat.SetRotationAboutAxes(0, 0, 0);
  EXPECT_EQ(flat.mRotMatrix, Matrix4x4());
}

TEST(Transform, CopiesShareParentAndChildren) {
  c_Transform parent, child;
  c_Transform t;
  t.mParent = &parent;
  t.mChildren.push_back(&child);
  child.mParent = &t;
  t.mTrans = Vector3f{1, 2, 3};
  t.entityID = 4;
  // The clone copies the parent pointer and the child list but takes nothing over: child.mParent
  // still names the original. The caller owns the returned object.
  std::unique_ptr<ComponentBase> clone(t.Clone(9));
  auto* copy = static_cast<c_Transform*>(clone.get());
  EXPECT_EQ(copy->entityID, 9u);
  EXPECT_EQ(copy->mParent, &parent);
  EXPECT_EQ(copy->mChildren, std::vector<c_Transform*>{&child});
  EXPECT_EQ(child.mParent, &t);
  EXPECT_EQ(copy->mTrans, t.mTrans);
  std::unique_ptr<ComponentBase> fresh(t.New());
  EXPECT_EQ(static_cast<c_Transform*>(fresh.get())->mParent, nullptr);
}

TEST(Transform, PropertyTableNamesTheSavedFields) {
  c_Transform t;
  const TableRef ref = t.GetTableRef();
  EXPECT_STREQ(ref.mClassName, "c_Transform");
  EXPECT_EQ(ref.mObject, static_cast<void*>(&t));
  EXPECT_TRUE(ref.mTable->AccessByPath(ref.mObject, "mScale", PropertyValue{Vector3f{2, 3, 4}}));
  EXPECT_EQ(t.mScale, Vector3f(2, 3, 4));
  EXPECT_TRUE(ref.mTable->AccessByPath(ref.mObject, "mUpdate", PropertyValue{true}));
  EXPECT_TRUE(t.mUpdate);
  // The handle is not settable by path.
  EXPECT_FALSE(ref.mTable->AccessByPath(ref.mObject, "ComponentBase/id/instance_id", PropertyValue{7u}));
  EXPECT_EQ(t.id.instance_id, 0u);
}

class TransformSystem : public test::EngineFixture {};

// The child is added first and so is updated first. In frame one it still sees the parent's
// identity world matrix and lands at (1, 0, 0); in frame two it sees the matrix built in frame one
// and lands at (1, 10, 0).
TEST_F(TransformSystem, AChildStoredBeforeItsParentLagsOneFrame) {
  Entity* e = factory().CreateEntity();
  auto* child = static_cast<c_Transform*>(factory().AddComponent(e, component_type::Transform, true));
  auto* parent = static_cast<c_Transform*>(factory().AddComponent(e, component_type::Transform, true));
  parent->mTrans = Vector3f{0, 10, 0};
  child->mTrans = Vector3f{1, 0, 0};
  child->mParent = parent;
  g_s_Transform->Update();
  ExpectMatrixNear(child->mWorldMatrix, Matrix4x4::Translation(1, 0, 0));
  g_s_Transform->Update();
  ExpectMatrixNear(child->mWorldMatrix, Matrix4x4::Translation(1, 10, 0));
}

TEST_F(TransformSystem, OnSceneStartUpdatesEveryTransform) {
  for (int i = 0; i < 3; ++i) {
    auto* t = static_cast<c_Transform*>(
        factory().AddComponent(factory().CreateEntity(), component_type::Transform, true));
    t->mTrans = Vector3f{static_cast<float>(i), 0, 0};
    t->mRotation = Vector3f{-90, 0, 0};
  }
  // One call must both wrap the angle, -90 to 270, and fill the world matrix, whose element (0, 3)
  // holds the x translation.
  g_s_Transform->OnSceneStart();
  for (c_Transform* t : g_s_Transform->transformManager.mDenseList) {
    EXPECT_EQ(t->mRotation.x, 270.0f);
    EXPECT_EQ(t->mWorldMatrix(0, 3), t->mTrans.x);
  }
  EXPECT_EQ(g_s_Transform->GetName(), "Transform System");
}

}  // namespace
