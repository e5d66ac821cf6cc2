#include "Engine/Transform/c_Transform.h"

#include "Engine/Graphics/Rotation.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond this many turns the stepwise wrap would take long (and above about
// 2^32 degrees adding 360 no longer changes a float at all), so the angle is
// brought into one turn with fmod first. Below it the steps run as they
// always have, so ordinary angles keep their exact results.
constexpr float kStepwiseWrapLimit = 360.0f * 64.0f;

float WrapAngle(float a) {
  if (!std::isfinite(a)) return a;
  if (a < 0.0f) {
    if (a < -kStepwiseWrapLimit) {
      a = std::fmod(a, 360.0f);
      if (a == 0.0f) a = 0.0f;  // a whole number of turns: +0, as the steps give
    }
    while (a < 0.0f) a += 360.0f;
  }
  if (a > 359.0f) {
    if (a > kStepwiseWrapLimit) a = std::fmod(a, 360.0f);
    while (a > 359.0f) a -= 360.0f;
  }
  return a;
}

// The right-handed turn by `degrees` about `axis` (normalised there; a zero
// axis stays zero), for column vectors.
Matrix4x4 RotationAbout(float degrees, Vector3f axis) { return MakeRotation(degrees, axis); }

}  // namespace

c_Transform::c_Transform() = default;

c_Transform::c_Transform(const c_Transform& other)
    : ComponentOf(other),
      mScale(other.mScale),
      mTrans(other.mTrans),
      mRotation(other.mRotation),
      mUpdate(other.mUpdate),
      mWorldMatrix(other.mWorldMatrix),
      mRotMatrix(other.mRotMatrix),
      mScaleMatrix(other.mScaleMatrix),
      mTransMatrix(other.mTransMatrix),
      mRotPart(other.mRotPart),
      mAxes(other.mAxes),
      mParent(other.mParent),
      mChildren(other.mChildren),
      mSnapshot(other.mSnapshot) {}

c_Transform& c_Transform::operator=(const c_Transform& other) {
  if (this == &other) return *this;
  ComponentOf::operator=(other);
  mScale = other.mScale;
  mTrans = other.mTrans;
  mRotation = other.mRotation;
  mUpdate = other.mUpdate;
  mWorldMatrix = other.mWorldMatrix;
  mRotMatrix = other.mRotMatrix;
  mScaleMatrix = other.mScaleMatrix;
  mTransMatrix = other.mTransMatrix;
  mRotPart = other.mRotPart;
  mAxes = other.mAxes;
  mParent = other.mParent;
  mChildren = other.mChildren;
  mSnapshot = other.mSnapshot;
  return *this;
}

c_Transform::~c_Transform() {
  // Released before the members go, so that a transform listed among its
  // own children leaves a list that is still whole.
  mLinkTargets.Release();
}

const property::table& c_Transform::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_Transform>("c_Transform",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<&c_Transform::mScale>("mScale"),
      Member<&c_Transform::mTrans>("mTrans"),
      Member<&c_Transform::mRotation>("mRotation"),
      Member<&c_Transform::mUpdate>("mUpdate"));
  return table;
}

void c_Transform::Update() {
  mRotation.x = WrapAngle(mRotation.x);
  mRotation.y = WrapAngle(mRotation.y);
  mRotation.z = WrapAngle(mRotation.z);

  mScaleMatrix = Matrix4x4::Scale(mScale.x, mScale.y, mScale.z);
  const Matrix4x4 rx = RotationAbout(mRotation.x, Vector3f{1, 0, 0});
  const Matrix4x4 ry = RotationAbout(mRotation.y, Vector3f{0, 1, 0});
  const Matrix4x4 rz = RotationAbout(mRotation.z, Vector3f{0, 0, 1});
  Matrix4x4::Multiply(mRotMatrix, rz, ry);
  Matrix4x4::Multiply(mRotMatrix, mRotMatrix, rx);
  mTransMatrix = Matrix4x4::Translation(mTrans.x, mTrans.y, mTrans.z);

  Matrix4x4 local;
  Matrix4x4::Multiply(local, mTransMatrix, mRotMatrix);
  Matrix4x4::Multiply(local, local, mScaleMatrix);
  if (mParent) {
    Matrix4x4::Multiply(mWorldMatrix, mParent->mWorldMatrix, local);
  } else {
    mWorldMatrix = local;
  }

  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) mRotPart[r][c] = mRotMatrix(r, c);
  }
}

void c_Transform::SetRotationAboutAxes(float x, float y, float z) {
  Matrix4x4 m;
  const float angles[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    if (angles[i] == 0.0f || mAxes[i].SquaredLength() == 0.0f) continue;
    Matrix4x4::Multiply(m, RotationAbout(angles[i], mAxes[i]), m);
  }
  mRotation = Vector3f{x, y, z};
  mRotMatrix = m;
}

void c_Transform::copy() {
  mSnapshot.axes = mAxes;
  mSnapshot.scale = mScale;
  mSnapshot.translation = mTrans;
  mSnapshot.rotation = mRotation;
  mSnapshot.rotPart = mRotPart;
}

void c_Transform::reset() {
  mAxes = mSnapshot.axes;
  mScale = mSnapshot.scale;
  mTrans = mSnapshot.translation;
  mRotation = mSnapshot.rotation;
  mRotPart = mSnapshot.rotPart;
}
