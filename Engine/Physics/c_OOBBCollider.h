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

  // The oriented-box pair test, a separating-axis test over the six face
  // axes (no cross products). Its box sizes are the two mScale values (not
  // mExtents) and it measures between the two transforms' positions. The
  // push is the first least penetration, as a world-axis vector picked by
  // the index of its box axis; its direction comes from the signs of the
  // push and of the offset between the boxes (both directions can apply).
  // Keeps the trigger records; the contacts name no other collider.
  bool CollideOOBB(c_OOBBCollider& other);
  // Sum over both boxes' axes of |mScale_i * (axis_i . axis)|.
  static float ProjectedRadius(const Vector3f& axis, const c_OOBBCollider& a, const c_OOBBCollider& b);

  Vector3f mScale{1, 1, 1};
  Vector3f mCentre{};
  // Zero until the first physics update.
  std::array<Vector3f, 3> mAxes{};
  // Half sizes.
  Vector3f mExtents{1, 1, 1};
};
