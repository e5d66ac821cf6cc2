#pragma once
#include "Engine/Physics/c_Collider.h"

class c_SphereCollider : public ComponentOf<c_SphereCollider, c_Collider> {
 public:
  static constexpr ComponentType kComponentType = component_type::SphereCollider;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  c_SphereCollider() { mAABB = AABB::FromCorners(Vector3f{-1, -1, -1}, Vector3f{1, 1, 1}); }

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_SphereCollider"; }

  // Centre as for every kind; the radius is not scaled.
  void Update(CentreFrom from) override;
  using c_Collider::Update;

  // The sphere-sphere pair test. Not built yet: answers false and touches
  // nothing.
  bool CollideSphere(c_SphereCollider& other);

  float mRadius = 1.0f;
  Vector3f mCentre{};
};
