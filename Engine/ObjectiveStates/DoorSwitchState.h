#pragma once
#include <vector>

#include "Engine/Core/ObjectRef.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Math/Vector.h"
#include "Engine/ObjectiveStates/ObjectiveParts.h"

class c_Logic;
class c_UI;
class Entity;

// A wall switch that opens doors and shows them with a camera pan. E in its
// sphere trigger takes one lock off every door tagged with the switch's
// doorToUnlock, locks the player and fades the screen out ("FadeScreen");
// when the fade-out ends the main camera cuts to the switch's camera pose
// (mCamDoorPos, mCamDoorOrientation: pitch in x, yaw in y) for 3 s, then
// fades out again, cuts back and frees the player. Without "FadeScreen" the
// pan starts at the press and lasts its 3 s without fades.
class DoorSwitchState : public StateOf<DoorSwitchState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  // Puts a pressed switch back: a pan still waiting or running ends first
  // (camera pose given back, the pan flag cleared, the player freed); then a
  // lock back on every door and the "off" model. A switch that has not been
  // pressed is left alone.
  void Reset() override;
  // Finds the doors (once).
  void OnEnter() override;
  void Update(float dt) override;

  // The switch has been pressed.
  bool mActivated = false;
  // Seconds into the camera pan.
  float mTimer = 0.0f;
  // The camera pan is running.
  bool mStartPan = false;
  // The doors this switch unlocks.
  std::vector<ComponentRef<c_Logic>> mDoors;
  // Pressed, and the pan not yet started: it starts when the fade-out ends.
  bool mPanPending = false;
  // The pan's closing fade-out has been asked for.
  bool mPanClosing = false;

 private:
  void Press(c_UI* fade);
  void StartPan(c_UI* fade);
  void EndPan(c_UI* fade);
  // Exchanges the camera's pose with the one the switch holds.
  static void SwapPose(c_Camera& camera, c_Logic& holder);

  // The camera the pan moved, and the door pose the switch held before it.
  ComponentRef<c_Camera> mPanCamera;
  Vector3f mDoorPos{};
  Vector3f mDoorOrientation{};
  objective::MissingParts mMissing;
};
