#include "Engine/Physics/c_PlaneCollider.h"

#include <algorithm>
#include <cmath>

#include "Engine/Physics/PhysicsMath.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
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
  if (!PassesPairGuard(sphere)) return false;

  const Vector3f& s = sphere.mCentre;
  const float r = sphere.mRadius;
  const Vector3f v = s - mCentre;
  // The normal facing the sphere (a centre in the plane gets the reversed
  // one). It is chosen from where the sphere is going to be, so a sphere
  // that is fast enough to cross the plane in one step ends up on its other
  // side.
  Vector3f n = mAxes[1];
  if (n.Dot(v) <= 0.0f) n = -n;
  if (std::fabs(physics::SafeNormalized(n).Dot(v)) > r) return false;

  // The point of the rectangle nearest to the sphere centre; an edge
  // contact when it lies on the border.
  const float along0 = mAxes[0].Dot(v);
  const float along2 = mAxes[2].Dot(v);
  const float u = std::max(-mExtents.x, std::min(along0, mExtents.x));
  const float w = std::max(-mExtents.z, std::min(along2, mExtents.z));
  const bool edge = u != along0 || w != along2;
  const Vector3f nearest = mCentre + mAxes[0] * u + mAxes[2] * w;
  const Vector3f d = s - nearest;
  if (d.SquaredLength() > r * r) return false;
  // No trigger records for planes.
  if (isTrigger || sphere.isTrigger) return true;

  // Towards the sphere centre from the nearest point; zero when the centre
  // lies on the border itself.
  const Vector3f outward = physics::SafeNormalized(d);
  const bool planeDynamic = IsDynamic();
  const bool sphereDynamic = sphere.IsDynamic();
  if (planeDynamic) {
    const Vector3f resolved = edge ? s - outward * r - offset : s - n * r - offset;
    mRigidbody->AddContact(resolved, edge ? -d : -n, &sphere, nullptr, Vector3f{});
  }
  if (sphereDynamic) {
    if (edge) {
      sphere.mRigidbody->AddContact(nearest + outward * r - sphere.offset, d, this, nullptr, Vector3f{});
    } else {
      // On the face a lone sphere gets no normal: neither gravity nor a
      // bounce from the plane.
      sphere.mRigidbody->AddContact(nearest + n * r - sphere.offset, planeDynamic ? n : Vector3f{}, this, nullptr,
                                    Vector3f{});
    }
  }
  return true;
}
