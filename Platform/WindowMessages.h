#pragma once
#include <cstdint>
#include <vector>

#include <SDL.h>

// The window messages the engine's window procedure handles, made from SDL
// events. Key codes are Win32 virtual-key codes.
enum class WindowMessageType {
  Destroy,      // the window was closed or the program asked to quit
  KeyDown,      // wParam: virtual-key code; repeats included
  KeyUp,        // wParam: virtual-key code
  Char,         // wParam: a Unicode code point typed
  ButtonDown,   // wParam: the button's virtual-key code (1, 2, 4, 5, 6)
  ButtonUp,     // wParam: the button's virtual-key code
  Wheel,        // wParam: signed steps x 120 (vertical)
  HWheel,       // wParam: signed steps x 120 (horizontal)
  FocusGained,  // the window got the keyboard focus
  FocusLost,    // the window lost the keyboard focus
};

struct WindowMessage {
  WindowMessageType type;
  int64_t wParam = 0;
  // For keys: the sided virtual-key code of a modifier (160-165), else 0.
  // For buttons: the button index (0 left, 1 right, 2 middle, 3 and 4 extra).
  int detail = 0;
};

// Win32 virtual-key code of an SDL scancode (by position, so WASD keeps its
// place on every layout); 0 when the key has no code.
int VirtualKeyFromScancode(SDL_Scancode scancode);
// Sided code of a modifier scancode (160-165: left/right Shift, Ctrl, Alt), 0
// for any other key.
int SidedVirtualKeyFromScancode(SDL_Scancode scancode);
// Virtual-key code of an SDL mouse button (1, 2, 4, 5, 6), 0 when unknown.
int VirtualKeyFromMouseButton(uint8_t button);

// Appends the messages one SDL event makes (none for most events).
void TranslateEvent(const SDL_Event& event, uint32_t windowId, std::vector<WindowMessage>& out);
