#pragma once
#include <array>

#include "Engine/Physics/c_Collider.h"

class c_SphereCollider;

// A flat rectangle: half extents mExtents.x along its first axis and
// mExtents.z along its third; the second axis is its normal. Never entered in
// the physics tree.
class c_PlaneCollider : public ComponentOf<c_PlaneCollider, c_Collider> {
 public:
  static constexpr ComponentType kComponentType = component_type::PlaneCollider;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_PlaneCollider"; }

  // Centre as for every kind; mExtents.x and .z = the transform's scale times
  // mScale on those axes (.y never changes); the axes are the columns of the
  // transform's rotation matrix.
  void Update(CentreFrom from) override;
  using c_Collider::Update;

  // The plane-sphere pair test against the bounded rectangle: a face contact
  // when the sphere centre lies over the rectangle, an edge contact when the
  // nearest point is on its border. Keeps no trigger records.
  bool CollideSphere(c_SphereCollider& sphere);

  Vector3f mScale{1, 0, 1};
  Vector3f mCentre{};
  // Zero until the first physics update.
  std::array<Vector3f, 3> mAxes{};
  Vector3f mExtents{1, 0, 1};
};
