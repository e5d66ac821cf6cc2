#include "Engine/Physics/c_PlaneCollider.h"

#include "Engine/Physics/PhysicsMath.h"
#include "Engine/Transform/c_Transform.h"

const property::table& c_PlaneCollider::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_PlaneCollider>("c_PlaneCollider",
      property::BaseScope<c_Collider>("c_Collider"),
      Member<&c_PlaneCollider::mScale>("mScale"),
      Member<&c_PlaneCollider::mCentre>("mCentre"),
      Member<&c_PlaneCollider::mExtents>("mExtents"));
  return table;
}

void c_PlaneCollider::Update(CentreFrom from) {
  if (!BeginUpdate(from, mCentre)) return;
  mExtents.x = mTransform->mScale.x * mScale.x;
  mExtents.z = mTransform->mScale.z * mScale.z;
  const Matrix4x4& r = mTransform->mRotMatrix;
  for (int i = 0; i < 3; ++i) mAxes[static_cast<size_t>(i)] = Vector3f{r(0, i), r(1, i), r(2, i)};
  EndUpdate(from, physics::IsFinite(mCentre) && physics::IsFinite(mExtents) && physics::IsFinite(mAxes[0]) &&
                      physics::IsFinite(mAxes[1]) && physics::IsFinite(mAxes[2]));
}

bool c_PlaneCollider::CollideSphere(c_SphereCollider& sphere) {
  (void)sphere;
  return false;
}
