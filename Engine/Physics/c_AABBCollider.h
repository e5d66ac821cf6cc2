#pragma once
#include <array>

#include "Engine/Physics/c_Collider.h"

// An axis-aligned box.
class c_AABBCollider : public ComponentOf<c_AABBCollider, c_Collider> {
 public:
  static constexpr ComponentType kComponentType = component_type::AABBCollider;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  c_AABBCollider() { mAABB = AABB::FromCorners(Vector3f{-1, -1, -1}, Vector3f{1, 1, 1}); }
  // Copies the shape, the box and, unlike the other kinds, the offset.
  c_AABBCollider(const c_AABBCollider& other)
      : ComponentOf(other),
        mScale(other.mScale),
        mCentre(other.mCentre),
        mAxes(other.mAxes),
        mExtents(other.mExtents),
        mRotationAffect90(other.mRotationAffect90) {
    offset = other.offset;
  }

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_AABBCollider"; }

  Vector3f mScale{1, 1, 1};
  Vector3f mCentre{};
  std::array<Vector3f, 3> mAxes{Vector3f{1, 0, 0}, Vector3f{0, 1, 0}, Vector3f{0, 0, 1}};
  // Half sizes.
  Vector3f mExtents{1, 1, 1};
  bool mRotationAffect90 = false;
};
