#pragma once
#include "Engine/Core/ObjectRef.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector.h"

class c_ShadowStretching;
class Entity;

// The player as a flat shadow: the body stays, the form "ActualShadow"
// slides over floors, climbs "WallNth" boxes and turns over "Platform"
// edges, paints its trail, turns with the mouse and carries the camera; each
// unit it moves costs 100/60 energy. On exit the player jumps to the form
// (teleport) or the form returns under the player.
class StretchingState : public StateOf<StretchingState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  void OnEnter() override;
  void Update(float dt) override;
  void OnExit() override;

  // One surface probe by contact name; may set the form's surface on the way.
  Entity* ProbeSurface(const std::string& name);
  // One movement frame of the form: turn, camera, energy, trail, force.
  void MoveShadow();

  // The form's last recorded position, shared by every stretch; (0, 0, 0)
  // means none, so the next movement frame charges nothing. Cleared on exit
  // and at every scene start.
  static Vector3f sPreviousPosition;
  static void ResetForSceneStart() { sPreviousPosition = Vector3f{}; }

  Vector3f mMoveDir{};
  // The form's rotation before the display half-turn.
  Matrix4x4 mSavedRotation;
  // On leaving, the player jumps to the form.
  bool teleport = false;
  ComponentRef<c_ShadowStretching> mShadow;
  EntityRef mProbeHit;
  // The next movement frame uses reversed axes.
  bool mFlipAxes = false;
};
