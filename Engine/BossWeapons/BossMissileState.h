#pragma once
#include "Engine/Core/ObjectRef.h"
#include "Engine/Logic/LogicState.h"

class c_UI;

// A missile of the boss: it registers with the boss's first phase and takes
// a marker; while flying (mActive) it homes on the player for 2 seconds,
// then flies straight, and strikes the first thing in its trigger that is
// not the boss: an "Object" box is destroyed, the player killed (unless it
// swims); every strike parks the missile at (-100, 15, 100).
class BossMissileState : public StateOf<BossMissileState> {
 public:
  // Not flying until the boss launches it.
  explicit BossMissileState(c_Logic* owner = nullptr);
  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;

  // Back to the parking place, still, not flying, the launch blast armed.
  void Park();

  // Seconds since launch.
  float mFlightTime = 0.0f;
  // The marker element that follows the missile (none: empty).
  ComponentRef<c_UI> mMarker;

  // The next homing frame of any missile plays the launch blast; armed
  // again by every strike and at every scene start.
  static bool sMissileBlastArmed;
};
