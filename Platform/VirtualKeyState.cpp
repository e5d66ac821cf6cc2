/*
 * Keeps a table with one byte per virtual-key code, updated from window messages in the order they
 * are applied. Writes to single codes go through range-checked setters, so an invalid code is
 * harmless, while focus loss wipes the whole table.
 */
#include "Platform/VirtualKeyState.h"

#include <cstring>

#include "Platform/VirtualKeys.h"
#include "Platform/WindowMessages.h"

VirtualKeyState g_VirtualKeyState;

namespace {
bool InRange(int code) { return code >= 0 && code < VirtualKeyState::kSize; }

// The generic code of a sided modifier (left and right Shift, Ctrl, Alt in
// turn) and its other side.
int GenericOf(int sided) { return vk::Shift + (sided - vk::LShift) / 2; }
// Left codes are even and right ones odd, so flipping the lowest bit swaps sides: 160 becomes 161.
int OtherSideOf(int sided) { return sided ^ 1; }
bool IsSided(int code) { return code >= vk::LShift && code <= vk::RMenu; }
}  // namespace

void VirtualKeyState::Press(int code) {
  if (InRange(code)) mState[code] = kDown;
}

void VirtualKeyState::Release(int code) {
  if (InRange(code)) mState[code] = 0;
}

void VirtualKeyState::Set(int code, uint8_t value) {
  if (InRange(code)) mState[code] = value;
}

void VirtualKeyState::Clear() { std::memset(mState, 0, sizeof mState); }

uint8_t VirtualKeyState::Get(int code) const { return InRange(code) ? mState[code] : 0; }

// With both Shifts down, releasing 160 leaves 16 down because 161 still is; releasing 161 then
// clears 16 as well.
void VirtualKeyState::ReleaseModifier(int generic, int sided) {
  Release(sided);
  // The generic code answers for either side.
  if (!IsDown(OtherSideOf(sided))) Release(generic);
}

void VirtualKeyState::Apply(const WindowMessage& message) {
  const int64_t w = message.wParam;
  // The range is tested before narrowing, so a large 64-bit value cannot wrap onto a valid code;
  // -1 is ignored by the setters.
  const int code = (w >= 0 && w < kSize) ? static_cast<int>(w) : -1;
  switch (message.type) {
    case WindowMessageType::KeyDown:
      Press(code);
      if (IsSided(message.detail)) {
        Press(message.detail);
        Press(GenericOf(message.detail));
      }
      break;
    case WindowMessageType::KeyUp:
      if (IsSided(message.detail)) ReleaseModifier(GenericOf(message.detail), message.detail);
      else Release(code);
      break;
    case WindowMessageType::ButtonDown:
      Press(code);
      break;
    case WindowMessageType::ButtonUp:
      Release(code);
      break;
    case WindowMessageType::FocusLost:
      Clear();
      break;
    default:
      break;
  }
}
