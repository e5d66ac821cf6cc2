#pragma once
#include <array>
#include <cstdint>

#include "Engine/Physics/c_Collider.h"

class c_SphereCollider;
class c_CapsuleCollider;

// An axis-aligned box.
class c_AABBCollider : public ComponentOf<c_AABBCollider, c_Collider> {
 public:
  static constexpr ComponentType kComponentType = component_type::AABBCollider;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  c_AABBCollider() {
    mAABB = AABB::FromCorners(Vector3f{-1, -1, -1}, Vector3f{1, 1, 1});
    ShapesEdited();
  }
  // Copies the shape, the box and, unlike the other kinds, the offset.
  c_AABBCollider(const c_AABBCollider& other)
      : ComponentOf(other),
        mScale(other.mScale),
        mCentre(other.mCentre),
        mAxes(other.mAxes),
        mExtents(other.mExtents),
        mRotationAffect90(other.mRotationAffect90) {
    offset = other.offset;
    ShapesEdited();
  }
  ~c_AABBCollider() override { ShapesEdited(); }

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_AABBCollider"; }

  // Centre as for every kind; half extents = the transform's scale times
  // mScale, per axis. The axes stay the world axes.
  void Update(CentreFrom from) override;
  using c_Collider::Update;

  // The pair tests with this box first. Each keeps the trigger records and,
  // when neither side is a trigger, gives contacts to the dynamic sides;
  // each answers whether the shapes overlap (false when the guard fails).
  // Boxes overlapping on every axis are pushed apart along the axis of least
  // overlap (the vertical one preferred); touching faces are apart.
  bool CollideAABB(c_AABBCollider& other);
  // Not built yet: answers false and touches nothing.
  bool CollideSphere(c_SphereCollider& sphere);
  bool CollideCapsule(c_CapsuleCollider& capsule);

  // A ray against this box centred on the transform's position (without the
  // offset), half extents mExtents, direction normalised: whether it hits
  // with an entry distance below maxDistance; the exit distance of such a
  // hit (0 otherwise). False and 0 without a transform.
  bool RayHits(const Vector3f& origin, const Vector3f& direction, float maxDistance) const;
  float RayExitDistance(const Vector3f& origin, const Vector3f& direction, float maxDistance) const;

  // The physics queries keep these boxes in a tree of their own, which
  // looks at the boxes again when a box collider was made or destroyed, when
  // Update changed a shape, or when a script or the property layer wrote a
  // field (g_FieldWrites). Other code that writes mCentre, mAxes or
  // mExtents calls ShapesEdited() before the next query.
  static void ShapesEdited() { ++sShapeEdits; }
  static uint64_t ShapeEdits() { return sShapeEdits; }

  Vector3f mScale{1, 1, 1};
  Vector3f mCentre{};
  std::array<Vector3f, 3> mAxes{Vector3f{1, 0, 0}, Vector3f{0, 1, 0}, Vector3f{0, 0, 1}};
  // Half sizes.
  Vector3f mExtents{1, 1, 1};
  bool mRotationAffect90 = false;

 private:
  static inline uint64_t sShapeEdits = 0;
};
