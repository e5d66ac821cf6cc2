/*
 * Keeps the flat shadow form on one face of a box and builds the quads drawn for it.
 * AttachToSurface picks mFace by comparing boxes; fOnShadow, ComputeFaceQuad and ComputeQuad then
 * read it. Both builders empty and refill the same mEdge, so its corners must be used before the
 * next call. ComputeFaceQuad also reads the transform axes that ComputeQuad writes. ReturnShadow
 * brings the form to the player, Teleport the player to the form. The triangles collect in the
 * renderer's shared list until Teleport clears it.
 */
#include "Engine/Logic/c_ShadowStretching.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/Rotation.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Transform/c_Transform.h"

const property::table& c_ShadowStretching::StaticPropertyTable() {
  using property::Member;
  // Just the two flags can be reached by name; face, surface and corners are working state.
  static constexpr auto table = property::MakeTable<c_ShadowStretching>("c_ShadowStretching",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<&c_ShadowStretching::mIsActive>("mIsActive"),
      Member<&c_ShadowStretching::mIsShadow>("mIsShadow"));
  return table;
}

namespace {

constexpr float kPi = 3.1415926535f;

// Column c of a rotation matrix is the entity's own axis c, seen in world space.
Vector3f Column(const Matrix4x4& r, int c) { return Vector3f{r(0, c), r(1, c), r(2, c)}; }

// Clamped, so that rounding just past +-1 gives 0 or 180 and never NaN.
float AcosDegrees(float cosine) { return std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 180.0f / kPi; }

bool KeyHeld(int code) { return g_s_Input && g_s_Input->IsKeyDown(code); }
bool AnyMovementKey() { return KeyHeld('W') || KeyHeld('A') || KeyHeld('S') || KeyHeld('D'); }

Entity* FindById(int id) {
  // Negative ids are refused before the cast, which would turn -1 into a huge unsigned id.
  return g_Engine && id >= 0 ? g_Engine->factory.FindEntity(static_cast<uint32_t>(id)) : nullptr;
}
Entity* LogicPlayer() { return g_s_Logic ? g_s_Logic->mPlayerEntity.Get() : nullptr; }

// The entity's box: its position +- its AABB's half extents.
struct Box {
  Vector3f min, max;
};
bool BoxOf(Entity* e, Box& out) {
  c_Transform* t = e ? e->GetComponent<c_Transform>() : nullptr;
  auto* aabb = e ? static_cast<c_AABBCollider*>(e->fGetComponent(component_type::AABBCollider)) : nullptr;
  if (!t || !aabb) return false;
  out.min = t->mTrans - aabb->mExtents;
  out.max = t->mTrans + aabb->mExtents;
  return true;
}

// Stores the matrix as Euler angles and then updates the transform; the matrix itself is not
// written here.
void SetRotationFrom(c_Transform& t, const Matrix4x4& r) {
  t.mRotation = MatrixToEulerDegrees(r);
  t.Update();
}

}  // namespace

void AddShadowQuadTriangles(const Vector3f& a, const Vector3f& b, const Vector3f& c) {
  if (!g_s_Graphics) return;
  g_s_Graphics->shadowQuadTriangles.push_back({a, b, c});
  g_s_Graphics->shadowQuadTriangles.push_back({c, b, a});
}

void c_ShadowStretching::fOnShadow(bool swimming) {
  shadowSwimming = swimming;
  mIsActive = true;
  // A swimming form is active but lays no quad.
  if (swimming) return;
  ComputeFaceQuad(mFace);
  // No corners result on a side face, or when the form lacks a transform or an AABB.
  if (mEdge.size() != 4) return;
  // The two triangles share the diagonal from corner 2 to corner 1 and together cover the quad.
  // Each is added from both sides, so four entries go into the list.
  AddShadowQuadTriangles(mEdge[2], mEdge[3], mEdge[1]);
  AddShadowQuadTriangles(mEdge[2], mEdge[0], mEdge[1]);
}

void c_ShadowStretching::ComputeFaceQuad(int face) {
  mEdge.clear();
  if (face != 0 && face != 1) return;
  Entity* form = FindById(static_cast<int>(entityID));
  c_Transform* t = form ? form->GetComponent<c_Transform>() : nullptr;
  auto* aabb = form ? static_cast<c_AABBCollider*>(form->fGetComponent(component_type::AABBCollider)) : nullptr;
  if (!t || !aabb) return;
  // The sign lifts the quad upwards off a top face and downwards off a bottom face.
  const float g = face == 0 ? 1.0f : -1.0f;
  // The y extent serves as half the side in both directions. With extent 0.5, position (0, 1, 0),
  // unrotated axes and the default lift, corner 0 on face 0 is (0.5, 1.001, -0.5).
  const float h = g * aabb->mExtents.y;
  const Vector3f& p = t->mTrans;
  const Vector3f& x = t->mAxes[0];
  const Vector3f& z = t->mAxes[2];
  const Vector3f lift{0, g * mSurfaceLift, 0};
  mEdge.push_back(p - h * z + h * x + lift);
  mEdge.push_back(p - h * z - h * x + lift);
  mEdge.push_back(p + h * z + h * x + lift);
  mEdge.push_back(p + h * z - h * x + lift);
}

void c_ShadowStretching::ComputeQuad() {
  mEdge.clear();
  Entity* form = FindById(static_cast<int>(entityID));
  c_Transform* t = form ? form->GetComponent<c_Transform>() : nullptr;
  if (!t) return;
  const Vector3f x = t->mRotMatrix.TransformDirection(Vector3f{1, 0, 0});
  const Vector3f z = t->mRotMatrix.TransformDirection(Vector3f{0, 0, 1});
  // The axes are stored before the key test below, so they are refreshed even when no edge is
  // built.
  t->mAxes[0] = x;
  t->mAxes[2] = z;
  auto* aabb = static_cast<c_AABBCollider*>(form->fGetComponent(component_type::AABBCollider));
  // Without an AABB the half size is zero and both corners fall on the same point.
  const Vector3f half = aabb ? aabb->mExtents : Vector3f{};
  float b = 0.0f;
  Vector3f offset{};
  // Even faces look along the positive axis, odd ones along the negative. With an x extent of 0.5,
  // face 4 gives b = 0.5 and a lift along +x, face 5 gives -0.5 and a lift along -x.
  const float s = (mFace % 2 == 0) ? 1.0f : -1.0f;
  switch (mFace) {
    case 0: case 1: b = s * half.y; offset = Vector3f{0, s * mSurfaceLift, 0}; break;
    case 4: case 5: b = s * half.x; offset = Vector3f{s * mSurfaceLift, 0, 0}; break;
    case 2: case 3: b = s * half.z; offset = Vector3f{0, 0, s * mSurfaceLift}; break;
    default: break;
  }
  // With no movement key held mEdge stays empty, so a caller must check its size before using the
  // corners.
  if (!AnyMovementKey()) return;
  mEdge.push_back(t->mTrans - b * x + b * z + offset);
  mEdge.push_back(t->mTrans + b * x + b * z + offset);
}

void c_ShadowStretching::AttachToSurface(float angle) {
  Entity* surface = mSurface.Get();
  if (!surface) return;
  Entity* form = FindById(static_cast<int>(entityID));
  c_Transform* t = form ? form->GetComponent<c_Transform>() : nullptr;
  Box f, b;
  // If a box is missing, face, rotation and body all stay as they are.
  if (!t || !BoxOf(form, f) || !BoxOf(surface, b)) return;
  const int oldFace = mFace;
  // The first axis on which the boxes are apart wins, y before x before z, so a form both above
  // and beside the box counts as on top. Touching is enough: form bottom 1 and box top 1 give face
  // 0. If the boxes overlap on all three axes, the old face is kept.
  if (f.min.y >= b.max.y) {
    mFace = 0; mSurfaceDir = Vector3f{0, -1, 0}; mIsClimbingWall = false;
  } else if (b.min.y >= f.max.y) {
    mFace = 1; mSurfaceDir = Vector3f{0, 1, 0}; mIsClimbingWall = false;
  } else if (f.min.x >= b.max.x) {
    mFace = 4; mSurfaceDir = Vector3f{-1, 0, 0}; mIsClimbingWall = true;
  } else if (b.min.x >= f.max.x) {
    mFace = 5; mSurfaceDir = Vector3f{1, 0, 0}; mIsClimbingWall = true;
  } else if (f.min.z >= b.max.z) {
    mFace = 2; mSurfaceDir = Vector3f{0, 0, -1}; mIsClimbingWall = true;
  } else if (b.min.z >= f.max.z) {
    mFace = 3; mSurfaceDir = Vector3f{0, 0, 1}; mIsClimbingWall = true;
  }
  // Turning on a change of face alone lets this be called repeatedly without the angle adding up.
  if (mFace != oldFace) {
    if (angle < 0) {
      const Vector3f x = Column(t->mRotMatrix, 0);
      const Vector3f y = Column(t->mRotMatrix, 1);
      t->mAxes[0] = x;
      t->mAxes[1] = y;
      // The angle between the form's x axis and the outward normal of the new face. At 90 the axis
      // already lies along the face and the turn is 0; at 60 the form is turned by -30 about its
      // own y axis first.
      const float phi = AcosDegrees(-x.Dot(mSurfaceDir));
      SetRotationFrom(*t, MakeRotation(-(90.0f - phi), y) * t->mRotMatrix);
    }
    // Read afresh, because the turn above may have changed the matrix. The rotation is multiplied
    // from the left, as x is given in world space.
    const Vector3f x = Column(t->mRotMatrix, 0);
    t->mAxes[0] = x;
    SetRotationFrom(*t, MakeRotation(angle, x) * t->mRotMatrix);
    if (g_s_Graphics) {
      c_Camera& cam = g_s_Graphics->ActiveCamera();
      // The camera pitch changes by the opposite amount, so an angle of -90 adds 90.
      cam.Pitch -= angle;
      cam.UpdateCameraVectors();
    }
  }
  if (c_Rigidbody* rb = form->GetComponent<c_Rigidbody>()) {
    // Runs even when the face is unchanged. Gravity would pull the form off a wall or an
    // underside, and leftover speed would carry it away from its new place.
    rb->mUseGravity = mFace == 0;
    rb->mVelocity = Vector3f{0, 0, 0};
  }
}

void c_ShadowStretching::Teleport() {
  // The player's own component also reaches this method, but must not move anything.
  if (!mIsShadow) return;
  Entity* player = LogicPlayer();
  Entity* form = FindById(static_cast<int>(entityID));
  c_Transform* pt = player ? player->GetComponent<c_Transform>() : nullptr;
  c_Transform* ft = form ? form->GetComponent<c_Transform>() : nullptr;
  if (pt && ft) {
    pt->mTrans = ft->mTrans;
    if (!mIsClimbingWall) {
      if (c_CapsuleCollider* capsule = GetCapsuleCollider(form)) {
        // The form lies flat at floor level, so the player is raised to stand on it: form y = 0
        // and mHeight 1 give y = 1. On a wall the form's position is used unchanged.
        pt->mTrans.y += capsule->mHeight;
      } else {
        LogToEngine("Teleport: the shadow form has no capsule; the player is put at the form\n");
      }
    }
  }
  // The reset runs even when a transform was missing, and puts the face back to the top with its
  // direction pointing down.
  shadowSwimming = false;
  mIsActive = false;
  mIsClimbingWall = false;
  mFace = 0;
  mSurfaceDir = Vector3f{0, -1, 0};
  if (g_s_Graphics) g_s_Graphics->shadowQuadTriangles.clear();
}

void c_ShadowStretching::ReturnShadow() {
  Entity* player = LogicPlayer();
  // Looks the form up through mShadowEntityId rather than the component's own id, so it works from
  // either component.
  Entity* form = FindById(mShadowEntityId);
  c_Transform* pt = player ? player->GetComponent<c_Transform>() : nullptr;
  c_Transform* ft = form ? form->GetComponent<c_Transform>() : nullptr;
  // If the id named the player, each call would lower the player by 0.975 and push it forward.
  if (!pt || !ft || form == player) return;
  const Vector3f z = pt->mRotMatrix.TransformDirection(Vector3f{0, 0, 1});
  pt->mAxes[2] = z;
  // A player at (0, 2, 0) looking along +z puts the form at (0, 1.025, 0.5).
  ft->mTrans = pt->mTrans - Vector3f{0, 0.975f, 0} + 0.5f * z;
}
