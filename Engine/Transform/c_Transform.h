#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "Engine/Core/ComponentBase.h"
#include "Engine/Core/TrackedLink.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector.h"

using Matrix3x3 = std::array<std::array<float, 3>, 3>;

inline constexpr Matrix3x3 kIdentity3x3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// What copy() saves and reset() restores.
struct TransformSnapshot {
  std::array<Vector3f, 3> axes{Vector3f{1, 0, 0}, Vector3f{0, 1, 0}, Vector3f{0, 0, 1}};
  Vector3f scale{1, 1, 1};
  Vector3f translation{};
  Vector3f rotation{};
  Matrix3x3 rotPart = kIdentity3x3;
};

// Places an entity in the world: scale, position and Euler angles in
// degrees, turned into a world matrix by Update.
class c_Transform : public ComponentOf<c_Transform> {
 public:
  static constexpr ComponentType kComponentType = component_type::Transform;

  c_Transform();
  // Copies every member: the copy names the same parent and lists the same
  // children (who still name the source as their parent).
  c_Transform(const c_Transform& other);
  c_Transform& operator=(const c_Transform& other);
  // Clears every link to this transform: mParent of any transform that
  // names it, its entries in any mChildren list, and the links of other
  // systems' components (see mLinkTargets).
  ~c_Transform() override;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Transform"; }

  // Rebuilds the matrices from scale, position, angles and the parent's
  // current world matrix. Angles are wrapped first: below 0 they get 360
  // added until they are not, then above 359 they get 360 taken off until
  // they are not (so 359.5 becomes -0.5 and 360 becomes 0). Infinite and NaN
  // angles are left as they are.
  void Update();
  // Sets mRotMatrix to the turn by the given degrees about the transform's
  // own axes (rows of mAxes, normalised for the computation): X first, then
  // Y, then Z; a zero angle, or an axis of zero length, adds no turn.
  // mRotation becomes (x, y, z) unwrapped; the other matrices stay.
  void SetRotationAboutAxes(float x, float y, float z);

  // Saves axes, scale, position, angles and the rotation part into mSnapshot;
  // reset() restores them (the matrices follow at the next Update).
  void copy();
  void reset();

  Vector3f fGetScale() const { return mScale; }
  Vector3f fGetRotation() const { return mRotation; }
  Vector3f fGetTranslation() const { return mTrans; }
  void fSetScale(float x, float y, float z) { mScale = Vector3f{x, y, z}; }
  void fSetRotation(float x, float y, float z) { mRotation = Vector3f{x, y, z}; }
  void fSetTranslation(float x, float y, float z) { mTrans = Vector3f{x, y, z}; }
  // Add component by component (fScale adds, it does not multiply).
  void fScale(float x, float y, float z) { mScale += Vector3f{x, y, z}; }
  void fRotate(float x, float y, float z) { mRotation += Vector3f{x, y, z}; }
  void fTranslate(float x, float y, float z) { mTrans += Vector3f{x, y, z}; }

  Vector3f mScale{1, 1, 1};
  Vector3f mTrans{};
  // Degrees about X, Y and Z.
  Vector3f mRotation{};
  // Kept, saved and copied; nothing reads it.
  bool mUpdate = false;
  Matrix4x4 mWorldMatrix;
  Matrix4x4 mRotMatrix;
  Matrix4x4 mScaleMatrix;
  Matrix4x4 mTransMatrix;
  // Upper-left 3x3 of mRotMatrix, row by row.
  Matrix3x3 mRotPart = kIdentity3x3;
  // The transform's own X, Y and Z axes; gameplay code writes them.
  std::array<Vector3f, 3> mAxes{Vector3f{1, 0, 0}, Vector3f{0, 1, 0}, Vector3f{0, 0, 1}};
  // Set by the archetype loader and the editor; Update composes with the
  // parent's world matrix as it stands (parents are not updated first).
  Link<c_Transform> mParent;
  // Maintained by the archetype loader and the editor; never read here.
  LinkList<c_Transform> mChildren;
  TransformSnapshot mSnapshot;

  // Every link naming this transform (parents, child lists, the cached
  // transforms of colliders and rigid bodies); released when it dies.
  LinkTargets<c_Transform> mLinkTargets;
};
