/*
 * Turns one gamepad's state into the input the rest of the game already understands: emulated keys
 * and mouse buttons, flags on the player's logic component, and movement of the recorded cursor.
 * Update works on the pad state already held in mState and compares it with the triggers and
 * buttons remembered from its previous call, so it can tell a press or release from a hold. Player
 * flags are skipped when there is no player, while the key emulation still runs. Input that
 * emulates a key also tells the interface that the mouse is not in use.
 */
#include "Engine/Input/Controller.h"

#include "Engine/Core/Entity.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/UI/s_UI.h"
#include "Platform/VirtualKeys.h"

namespace {
// Null when the logic system, the player entity or its c_Logic is absent, so callers must test the
// result.
c_Logic* PlayerLogic() {
  Entity* player = g_s_Logic ? g_s_Logic->mPlayerEntity.Get() : nullptr;
  return player ? player->GetComponent<c_Logic>() : nullptr;
}

void MouseOff() {
  if (g_s_UI) g_s_UI->mUsingMouse = false;
}

// The shadow-form request flips when the player stands on ground outside any
// object's shadow.
void ToggleStretch(c_Logic* player) {
  if (player && player->dialogueHack && player->mOnGround && !player->IsInShadow()) {
    player->mStretchInput = !player->mStretchInput;
  }
}
}  // namespace

// Rumble lasts until it is set again, so a pad destroyed in mid-aim would otherwise keep
// vibrating.
Controller::~Controller() {
  // A pad that no longer answers ignores this.
  Gamepads().SetVibration(mIndex, 0, 0);
}

void Controller::Update(s_Input& input) {
  GamepadButtons& pad = mState.Gamepad;
  c_Logic* player = PlayerLogic();
  const uint16_t buttons = pad.wButtons;
  auto held = [buttons](uint16_t bit) { return (buttons & bit) != 0; };
  // True only on the first update of a press. It relies on mWasDown still holding the previous
  // update's values, so those are written after the last button test.
  auto pressed = [&](uint16_t bit, ButtonIndex index) { return held(bit) && !mWasDown[index]; };

  // Right trigger: run.
  if (pad.bRightTrigger > kTriggerThreshold) {
    if (player) player->mRunning = true;
    input.EmulateKey(vk::Shift);
    MouseOff();
  } else if (mPrevRightTrigger > kTriggerThreshold) {
    // Runs once, on the update where the trigger falls back to the threshold; an idle trigger
    // leaves mRunning alone, so a value set elsewhere survives.
    if (player) player->mRunning = false;
  }
  // Left trigger: aim (the right mouse button), with a light rumble.
  if (pad.bLeftTrigger > kTriggerThreshold) {
    Gamepads().SetVibration(mIndex, kAimVibration, kAimVibration);
    input.EmulateKey(vk::RButton);
    MouseOff();
  } else if (mPrevLeftTrigger > kTriggerThreshold) {
    Gamepads().SetVibration(mIndex, 0, 0);
  }
  mPrevLeftTrigger = pad.bLeftTrigger;
  mPrevRightTrigger = pad.bRightTrigger;

  if (pressed(gamepad_button::Start, kStart)) {
    input.EmulateKey(vk::Escape);
    MouseOff();
  }
  // Both shoulders act as the left mouse button while held and toggle the
  // shadow-form request once per press.
  if (held(gamepad_button::LeftShoulder)) {
    if (pressed(gamepad_button::LeftShoulder, kLeftShoulder)) ToggleStretch(player);
    input.EmulateKey(vk::LButton);
    MouseOff();
  }
  if (pressed(gamepad_button::RightShoulder, kRightShoulder)) {
    ToggleStretch(player);
    input.EmulateKey(vk::LButton);
    MouseOff();
  }
  if (held(gamepad_button::A)) {
    if (player) player->mActionKey = vk::Space;
    input.EmulateKey(vk::Space);
    // Space repeats on every update while A is held, but Return is sent once per press.
    if (!mWasDown[kA]) input.EmulateKey(vk::Return);
    MouseOff();
  }
  if (held(gamepad_button::X)) {
    if (player) {
      player->mInteract = true;
      player->mActionKey = vk::E;
    }
    input.EmulateKey(vk::E);
    MouseOff();
  }
  if (held(gamepad_button::Y)) {
    input.EmulateKey(vk::R);
    MouseOff();
  }
  mWasDown[kStart] = held(gamepad_button::Start);
  mWasDown[kLeftShoulder] = held(gamepad_button::LeftShoulder);
  mWasDown[kRightShoulder] = held(gamepad_button::RightShoulder);
  mWasDown[kA] = held(gamepad_button::A);
  mWasDown[kX] = held(gamepad_button::X);
  mWasDown[kY] = held(gamepad_button::Y);

  // Left stick: movement, as the arrow keys and WASD.
  if (pad.sThumbLX >= -kStickThreshold && pad.sThumbLX <= kStickThreshold) {
    // pad refers to mState, so the zero replaces the stored reading and stick drift is gone for
    // later readers too.
    pad.sThumbLX = 0;
  } else if (pad.sThumbLX > kStickThreshold) {
    if (player) player->mInputRight = true;
    input.EmulateKey(vk::D);
    input.EmulateKey(vk::Right);
    MouseOff();
  } else {
    if (player) player->mInputLeft = true;
    input.EmulateKey(vk::A);
    input.EmulateKey(vk::Left);
    MouseOff();
  }
  if (pad.sThumbLY >= -kStickThreshold && pad.sThumbLY <= kStickThreshold) {
    pad.sThumbLY = 0;
  } else if (pad.sThumbLY > kStickThreshold) {
    if (player) player->mInputForward = true;
    input.EmulateKey(vk::W);
    input.EmulateKey(vk::Up);
    MouseOff();
  } else {
    if (player) player->mInputBack = true;
    input.EmulateKey(vk::S);
    input.EmulateKey(vk::Down);
    MouseOff();
  }

  // Right stick: moves the recorded cursor (not the system one).
  if (pad.sThumbRX >= -kRightStickDeadZone && pad.sThumbRX <= kRightStickDeadZone &&
      pad.sThumbRY >= -kRightStickDeadZone && pad.sThumbRY <= kRightStickDeadZone) {
    // Both axes must be inside the dead zone; once one leaves it, the small reading of the other
    // moves the cursor as well.
    pad.sThumbRX = 0;
    pad.sThumbRY = 0;
  } else {
    // Added on every update, so a held stick keeps the cursor moving, at a speed that follows the
    // deflection and the update rate.
    input.mCursorNow.x += pad.sThumbRX / kCursorDivisor;
    input.mCursorNow.y += pad.sThumbRY / kCursorDivisor;
  }
}
