#pragma once
#include "Engine/Physics/c_Collider.h"

// A vertical capsule.
class c_CapsuleCollider : public ComponentOf<c_CapsuleCollider, c_Collider> {
 public:
  static constexpr ComponentType kComponentType = component_type::CapsuleCollider;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  c_CapsuleCollider() { mAABB = AABB::FromCorners(Vector3f{-1, -2, -1}, Vector3f{1, 2, 1}); }

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_CapsuleCollider"; }

  // Half the length of the vertical segment.
  float mHeight = 1.0f;
  float mRadius = 1.0f;
  Vector3f mCentre{};
};
