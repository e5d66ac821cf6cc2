#pragma once
#include <array>

#include "Engine/Physics/c_Collider.h"

// An oriented box. Never entered in the physics tree.
class c_OOBBCollider : public ComponentOf<c_OOBBCollider, c_Collider> {
 public:
  static constexpr ComponentType kComponentType = component_type::OOBBCollider;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  c_OOBBCollider() = default;
  // Copies the shape; the box starts empty.
  c_OOBBCollider(const c_OOBBCollider& other)
      : ComponentOf(other),
        mScale(other.mScale),
        mCentre(other.mCentre),
        mAxes(other.mAxes),
        mExtents(other.mExtents) {
    mAABB = AABB{};
  }

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_OOBBCollider"; }

  Vector3f mScale{1, 1, 1};
  Vector3f mCentre{};
  // Zero until the first physics update.
  std::array<Vector3f, 3> mAxes{};
  // Half sizes.
  Vector3f mExtents{1, 1, 1};
};
