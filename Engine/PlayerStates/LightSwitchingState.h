#pragma once
#include "Engine/Logic/LogicState.h"
#include "Engine/Math/Vector.h"

// At a light switch (the owner's mLightSwitch): the camera flies to the
// switch's view from above, A and D turn the scene's directional light, E
// flies the camera back and the state asks to be left. While it lasts the
// renderer's lightEditMode holds the follow camera still. Without the
// switch or its logic the state asks to be left at once and moves nothing.
class LightWorksState : public StateOf<LightWorksState> {
 public:
  using StateOf::StateOf;

  // The LogicState table.
  static const property::table& StaticPropertyTable();

  void OnEnter() override;
  void Update(float dt) override;
  void OnExit() override;

  // Degrees the light turns in each frame a turn key is held, whatever the
  // frame time.
  static constexpr float kTurnPerFrame = 0.5f;
  static constexpr float kViewPitch = -89.0f;

  float mPanDuration = 1.0f;
  float mPanTime = 0.0f;
  bool mPanningIn = true;
  bool mPanDone = false;
  bool mFinished = false;
  bool mPanningBack = false;
  Vector3f mStartCamPos{};
  float mStartCamYaw = 0.0f;
  float mStartCamPitch = 0.0f;
  Vector3f mTargetCamPos{};
  float mTargetCamYaw = 270.0f;
  float mTargetCamPitch = kViewPitch;
  // No switch to fly to: nothing moves, and the state asks to be left.
  bool mNoSwitch = false;
};
