#pragma once
#include "Engine/Core/ObjectRef.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Math/Vector.h"
#include "Engine/ObjectiveStates/ObjectiveParts.h"

class c_UI;

// A floating source of shadow energy: it bobs in place, and E in its sphere
// trigger gives the player mEnergyRecharge energy (up to 100), as often as
// the player likes. A world-space marker (an in-game element of type 12)
// floats over it and plays its absorb animation at each use, while the
// player's own element plays the absorb effect.
class ShadowSourceState : public StateOf<ShadowSourceState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  // Takes the resting position and the marker.
  void OnEnter() override;
  void Update(float dt) override;

  // Energy the source gives the player per use.
  float mEnergyRecharge = 100.0f;
  // Position on enter; the bobbing is about it.
  Vector3f mBasePosition{};
  // Seconds since enter.
  float mBobTime = 0.0f;
  // The marker over the source, or none.
  ComponentRef<c_UI> mMarker;

 private:
  objective::MissingParts mMissing;
};
