#pragma once
#include "Engine/Core/ComponentBase.h"

// The blackboard of a logic-driven entity. (Its gameplay fields and state
// machine come with the gameplay logic.)
class c_Logic : public ComponentOf<c_Logic> {
 public:
  static constexpr ComponentType kComponentType = component_type::Logic;

  c_Logic() = default;
  // A copy takes only the logic type; everything else, owner and handle
  // included, starts from the defaults.
  c_Logic(const c_Logic& other) : c_Logic() { type = other.type; }
  c_Logic& operator=(const c_Logic&) = default;

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Logic"; }

  // What the entity is (a LOGIC_TYPES value); chooses its template.
  int type = 0;

  // --- Input requests -------------------------------------------------------
  // Written by the keyboard, mouse and gamepad code (c_Input, Controller) and
  // consumed by the logic, which clears them.
  // While set, the left mouse button (and the gamepad's shoulders) may toggle
  // mStretchInput.
  bool dialogueHack = true;
  // W, S, A, D held.
  bool mInputForward = false;
  bool mInputBack = false;
  bool mInputLeft = false;
  bool mInputRight = false;
  // The interact key went down this frame.
  bool mInteract = false;
  // The player asks for shadow form (toggled).
  bool mStretchInput = false;
  // Read by input: the player stands on ground.
  bool mOnGround = false;
  // Read by input: shadow energy.
  float mShadowEnergy = 100.0f;
  // The player runs (the gamepad's right trigger held).
  bool mRunning = false;
  // The last action key pressed: 32 for Space, 69 for 'E'.
  unsigned char mActionKey = 0;
  // The entity stands in the shadow of an object. (Answers false until the
  // light and shadow tests exist.)
  bool IsInShadow() { return false; }
  // --------------------------------------------------------------------------
};
