#pragma once
#include <array>

#include "Engine/Physics/c_Collider.h"

// A flat rectangle. Never entered in the physics tree.
class c_PlaneCollider : public ComponentOf<c_PlaneCollider, c_Collider> {
 public:
  static constexpr ComponentType kComponentType = component_type::PlaneCollider;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_PlaneCollider"; }

  Vector3f mScale{1, 0, 1};
  Vector3f mCentre{};
  // Zero until the first physics update.
  std::array<Vector3f, 3> mAxes{};
  Vector3f mExtents{1, 0, 1};
};
