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

  // The sphere pair test: overlapping when the centres are at most the sum
  // of the radii apart (touching counts). Each dynamic side is pushed the
  // whole penetration along the line of centres; two dynamic bodies also
  // carry each other's body and momentum for the exchange. Keeps the
  // trigger records.
  bool CollideSphere(c_SphereCollider& other);

  float mRadius = 1.0f;
  Vector3f mCentre{};
};
