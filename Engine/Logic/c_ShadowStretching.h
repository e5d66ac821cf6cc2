#pragma once
#include <vector>

#include "Engine/Core/ComponentBase.h"
#include "Engine/Core/ObjectRef.h"
#include "Engine/Math/Vector.h"

class Entity;

// Appends (a, b, c) and (c, b, a) to the renderer's shadowQuadTriangles, so
// each face of the trail is drawn from both sides.
void AddShadowQuadTriangles(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// The player's shadow form: on the player's entity and on the shadow-form
// entity ("ActualShadow"), both naming the form's id. The form lies on one
// face of a box, lays quads and a trail into the renderer's
// shadowQuadTriangles, and takes the player with it on a teleport.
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

  // Switches the form on; when not swimming, lays the quad of its face (a
  // side face has none, so nothing is laid).
  void fOnShadow(bool swimming);
  // mEdge = the four corners of the form's quad on face 0 or 1 (empty for
  // any other face).
  void ComputeFaceQuad(int face);
  // mEdge = the form's trailing edge (two corners) while a movement key is
  // held, else empty; also writes the transform's x and z axes.
  void ComputeQuad();
  // Picks the face of mSurface the form lies on and, when it changed, turns
  // the form onto it by `angle` (-90 tilts first); the camera pitch follows.
  // Always: gravity only on face 0, velocity zero. Nothing without a surface.
  void AttachToSurface(float angle);
  // The form's component only: the player to the form (raised by the form's
  // capsule height unless on a wall), the form reset, the trail emptied.
  void Teleport();
  // Puts the form 0.975 below the player's origin, half a unit ahead along
  // its z axis; called every frame by the movement nodes.
  void ReturnShadow();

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
  // Entity id of the shadow form (on both components).
  int mShadowEntityId = 0;
  // The box the form lies on.
  EntityRef mSurface;
  // Unit direction from the form into its face.
  Vector3f mSurfaceDir{0, -1, 0};
  // 0 top, 1 bottom, 2 +z, 3 -z, 4 +x, 5 -x.
  int mFace = 0;
};
