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

  // Centre as for every kind; mExtents as for the axis-aligned box; the axes
  // are the columns of Rx * Ry * Rz built from the transform's angles. That
  // is the reverse of the transform's own order (Rz * Ry * Rx), so with more
  // than one angle set the box is turned differently from the drawn model.
  void Update(CentreFrom from) override;
  using c_Collider::Update;

  // The OOBB-OOBB pair test. Not built yet: answers false and touches
  // nothing.
  bool CollideOOBB(c_OOBBCollider& other);

  Vector3f mScale{1, 1, 1};
  Vector3f mCentre{};
  // Zero until the first physics update.
  std::array<Vector3f, 3> mAxes{};
  // Half sizes.
  Vector3f mExtents{1, 1, 1};
};
