#pragma once
#include "Engine/Physics/c_Collider.h"

class c_SphereCollider;
class c_PlaneCollider;

// A vertical capsule: the segment mCentre +- (0, mHeight, 0) swept by
// mRadius.
class c_CapsuleCollider : public ComponentOf<c_CapsuleCollider, c_Collider> {
 public:
  static constexpr ComponentType kComponentType = component_type::CapsuleCollider;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  c_CapsuleCollider() { mAABB = AABB::FromCorners(Vector3f{-1, -2, -1}, Vector3f{1, 2, 1}); }

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_CapsuleCollider"; }

  // Centre as for every kind; height and radius are not scaled.
  void Update(CentreFrom from) override;
  using c_Collider::Update;

  // The pair tests with this capsule first, by closest points on the
  // vertical segments. Capsule-capsule and capsule-sphere keep the trigger
  // records; capsule-plane does not. Side contacts are horizontal (none when
  // the axes coincide), end contacts run between the nearer segment ends.
  // Against a plane the smaller of a vertical and a full push lifts the
  // capsule clear, and a segment that passes through the plane always
  // touches it.
  bool CollideCapsule(c_CapsuleCollider& other);
  bool CollideSphere(c_SphereCollider& sphere);
  bool CollidePlane(c_PlaneCollider& plane);

  // Half the length of the vertical segment.
  float mHeight = 1.0f;
  float mRadius = 1.0f;
  Vector3f mCentre{};
};
