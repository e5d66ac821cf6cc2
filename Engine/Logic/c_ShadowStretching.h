#pragma once
#include <vector>

#include "Engine/Core/ComponentBase.h"
#include "Engine/Core/ObjectRef.h"
#include "Engine/Math/Vector.h"

class Entity;

// The player's shadow form: on the player's entity and on the shadow-form
// entity, each naming the other. (Its behaviour comes with the gameplay
// logic.)
class c_ShadowStretching : public ComponentOf<c_ShadowStretching> {
 public:
  static constexpr ComponentType kComponentType = component_type::ShadowStretching;

  // Copies every member, both corner lists element by element.
  c_ShadowStretching() = default;
  c_ShadowStretching(const c_ShadowStretching&) = default;
  c_ShadowStretching& operator=(const c_ShadowStretching&) = default;
  ~c_ShadowStretching() override = default;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_ShadowStretching"; }

  // Keeps the shadow form under the player while the player moves in its
  // body; called every frame by the movement nodes. (Its behaviour comes
  // with the shadow form.)
  void ReturnShadow() {}

  // How far quads are lifted off the face they lie on.
  float mSurfaceLift = 0.001f;
  bool shadowSwimming = false;
  bool mIsActive = false;
  // This component belongs to the shadow form, not to the player.
  bool mIsShadow = false;
  bool mIsClimbingWall = false;
  // The current quad (four corners) or trailing edge (two corners).
  std::vector<Vector3f> mEdge;
  std::vector<Vector3f> mPrevEdge;
  // Entity id of the partner (the shadow form, or the player).
  int mShadowEntityId = 0;
  // The box the form lies on.
  EntityRef mSurface;
  // Unit direction from the form into its face.
  Vector3f mSurfaceDir{0, -1, 0};
  // 0 top, 1 bottom, 2 +z, 3 -z, 4 +x, 5 -x.
  int mFace = 0;
};
