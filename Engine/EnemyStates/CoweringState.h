#pragma once
#include "Engine/Core/ObjectRef.h"
#include "Engine/Logic/LogicState.h"

class c_UI;

// A frightened worker cowers, calls the nearest guard and shows its alert
// indicator; it is done when its time runs out or when the clip the
// arriving guard starts on it has played.
class CoweringState : public StateOf<CoweringState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  void OnEnter() override;
  void Update(float dt) override;
  void OnExit() override;

  // The nearest ENEMY or PATROL guard within screamRadius (and 5 in height)
  // is called: each UNALERTED state of a guard, or the current PATROL state
  // of a patrol (a patrol doing anything else is not called).
  void CallNearestGuard();

  // The alert indicator shown over the worker; none when it is gone.
  ComponentRef<c_UI> mAlertIndicator;
  // How far the call for a guard reaches.
  float screamRadius = 20.0f;
  float mCowerTimer = 20.0f;
  float mCowerTime = 20.0f;

 private:
  void ShowAlertIndicator(Entity* self);
};
