#pragma once
#include <cstdint>

struct WindowMessage;

// The keyboard and mouse-button state of the program, indexed by Win32
// virtual-key code: 0x80 while a key or button is down, 0 while it is up.
// It is fed from the window messages in the order the events arrive, so a key
// pressed and released within one pump reads as up afterwards. Shift, Ctrl and
// Alt set both their generic code (16, 17, 18) and their sided one (160-165);
// the generic code stays down while either side is held. Losing the keyboard
// focus clears the table (the releases would go to another window).
class VirtualKeyState {
 public:
  static constexpr int kSize = 256;
  static constexpr uint8_t kDown = 0x80;

  // Applies one window message (keys, mouse buttons, focus loss); other
  // messages change nothing.
  void Apply(const WindowMessage& message);

  // Marks a code down or up; codes outside 0-255 are ignored.
  void Press(int code);
  void Release(int code);
  // Writes a raw byte (tests inject states this way); codes outside 0-255
  // are ignored.
  void Set(int code, uint8_t value);
  // Every code up.
  void Clear();

  // The byte of a code; 0 outside 0-255.
  uint8_t Get(int code) const;
  bool IsDown(int code) const { return (Get(code) & kDown) != 0; }
  // The whole table, kSize bytes.
  const uint8_t* Data() const { return mState; }

 private:
  void ReleaseModifier(int generic, int sided);

  uint8_t mState[kSize] = {};
};

// The one table the window's message pump feeds and the input system reads.
extern VirtualKeyState g_VirtualKeyState;
