#pragma once
#include <cstdint>

#include "Platform/Gamepad.h"

class s_Input;

// One gamepad: turns its state into emulated keys of the input system's
// current snapshot and into the player's logic requests.
class Controller {
 public:
  // Buttons in bit order, the index of each was-down byte.
  enum ButtonIndex {
    kUp, kDown, kLeft, kRight, kStart, kBack, kLeftThumb, kRightThumb,
    kLeftShoulder, kRightShoulder, kA, kB, kX, kY, kButtonCount
  };
  // Trigger values above this count as pressed.
  static constexpr int kTriggerThreshold = 30;
  // Left-stick values beyond this count as pushed.
  static constexpr int kStickThreshold = 19999;
  // Right-stick dead zone: both axes within it move nothing.
  static constexpr int kRightStickDeadZone = 8688;
  // Right-stick units per cursor pixel.
  static constexpr int kCursorDivisor = 2000;
  // Motor speed while the left trigger is held.
  static constexpr uint16_t kAimVibration = 16383;

  explicit Controller(unsigned index) : mIndex(index) {}
  // Stops the motors of a pad that is still attached.
  virtual ~Controller();

  // After a successful poll: applies the stored state (see the .cpp for the
  // rows) to the input system's current snapshot and cursor, to the player's
  // c_Logic and to the interface's mouse flag.
  void Update(s_Input& input);

  unsigned mIndex = 0;
  // The state of the last poll (zeroed before every poll).
  GamepadState mState;
  // Whether each button was down at the previous poll; only start, the
  // shoulders, A, X and Y are kept.
  uint8_t mWasDown[kButtonCount] = {};
  // Trigger values of the previous poll.
  int mPrevLeftTrigger = 0;
  int mPrevRightTrigger = 0;
};
