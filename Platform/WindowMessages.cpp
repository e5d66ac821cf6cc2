/*
 * Turns SDL events into the program's own window messages, using Win32 virtual-key codes. Keys are
 * looked up by scancode, that is by physical position and not by the active layout, while typed
 * text arrives separately as UTF-8 and becomes one message per code point. One event can yield no
 * message, one or several, appended to the caller's list in order. The lookup functions return 0
 * for what has no code, and the translation then drops the event.
 */
#include "Platform/WindowMessages.h"

#include "Platform/VirtualKeys.h"

// Runs that are consecutive in both numberings are mapped by offset, the rest one by one. Left and
// right modifiers both give the generic code; SidedVirtualKeyFromScancode tells them apart.
int VirtualKeyFromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return vk::A + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return vk::Key1 + (sc - SDL_SCANCODE_1);
  // SDL places 0 after 9, whereas the virtual-key codes start with 0, so it cannot share the range
  // above. The keypad 0 is handled separately for the same reason.
  if (sc == SDL_SCANCODE_0) return vk::Key0;
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return vk::F1 + (sc - SDL_SCANCODE_F1);
  // SDL's F13 does not follow directly on F12, so the function keys need two ranges.
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return vk::F13 + (sc - SDL_SCANCODE_F13);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return vk::Numpad1 + (sc - SDL_SCANCODE_KP_1);
  switch (sc) {
    case SDL_SCANCODE_RETURN: return vk::Return;
    case SDL_SCANCODE_ESCAPE: return vk::Escape;
    case SDL_SCANCODE_BACKSPACE: return vk::Back;
    case SDL_SCANCODE_TAB: return vk::Tab;
    case SDL_SCANCODE_SPACE: return vk::Space;
    case SDL_SCANCODE_CAPSLOCK: return vk::Capital;
    case SDL_SCANCODE_PRINTSCREEN: return vk::Snapshot;
    case SDL_SCANCODE_SCROLLLOCK: return vk::Scroll;
    case SDL_SCANCODE_PAUSE: return vk::Pause;
    case SDL_SCANCODE_INSERT: return vk::Insert;
    case SDL_SCANCODE_HOME: return vk::Home;
    case SDL_SCANCODE_PAGEUP: return vk::Prior;
    case SDL_SCANCODE_DELETE: return vk::Delete;
    case SDL_SCANCODE_END: return vk::End;
    case SDL_SCANCODE_PAGEDOWN: return vk::Next;
    case SDL_SCANCODE_RIGHT: return vk::Right;
    case SDL_SCANCODE_LEFT: return vk::Left;
    case SDL_SCANCODE_DOWN: return vk::Down;
    case SDL_SCANCODE_UP: return vk::Up;
    case SDL_SCANCODE_NUMLOCKCLEAR: return vk::NumLock;
    case SDL_SCANCODE_KP_DIVIDE: return vk::Divide;
    case SDL_SCANCODE_KP_MULTIPLY: return vk::Multiply;
    case SDL_SCANCODE_KP_MINUS: return vk::Subtract;
    case SDL_SCANCODE_KP_PLUS: return vk::Add;
    // Shares its code with the main Enter key, so receivers cannot tell the two apart.
    case SDL_SCANCODE_KP_ENTER: return vk::Return;
    case SDL_SCANCODE_KP_0: return vk::Numpad0;
    case SDL_SCANCODE_KP_PERIOD: return vk::Decimal;
    case SDL_SCANCODE_APPLICATION: return vk::Apps;
    case SDL_SCANCODE_LGUI: return vk::LWin;
    case SDL_SCANCODE_RGUI: return vk::RWin;
    case SDL_SCANCODE_SEMICOLON: return vk::Oem1;
    case SDL_SCANCODE_EQUALS: return vk::OemPlus;
    case SDL_SCANCODE_COMMA: return vk::OemComma;
    case SDL_SCANCODE_MINUS: return vk::OemMinus;
    case SDL_SCANCODE_PERIOD: return vk::OemPeriod;
    case SDL_SCANCODE_SLASH: return vk::Oem2;
    case SDL_SCANCODE_GRAVE: return vk::Oem3;
    case SDL_SCANCODE_LEFTBRACKET: return vk::Oem4;
    case SDL_SCANCODE_BACKSLASH: return vk::Oem5;
    case SDL_SCANCODE_NONUSHASH: return vk::Oem5;
    case SDL_SCANCODE_RIGHTBRACKET: return vk::Oem6;
    case SDL_SCANCODE_APOSTROPHE: return vk::Oem7;
    case SDL_SCANCODE_NONUSBACKSLASH: return vk::Oem102;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return vk::Shift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return vk::Control;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return vk::Menu;
    default: return 0;
  }
}

// Returns 0 for every key that is not a left or right Shift, Ctrl or Alt; VirtualKeyState::Apply
// takes that as "not sided".
int SidedVirtualKeyFromScancode(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_LSHIFT: return vk::LShift;
    case SDL_SCANCODE_RSHIFT: return vk::RShift;
    case SDL_SCANCODE_LCTRL: return vk::LControl;
    case SDL_SCANCODE_RCTRL: return vk::RControl;
    case SDL_SCANCODE_LALT: return vk::LMenu;
    case SDL_SCANCODE_RALT: return vk::RMenu;
    default: return 0;
  }
}

int VirtualKeyFromMouseButton(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return vk::LButton;
    case SDL_BUTTON_RIGHT: return vk::RButton;
    case SDL_BUTTON_MIDDLE: return vk::MButton;
    case SDL_BUTTON_X1: return vk::XButton1;
    case SDL_BUTTON_X2: return vk::XButton2;
    default: return 0;
  }
}

namespace {
// SDL numbers the middle button before the right one, so the index is not simply the button number
// minus one: right is 1 and middle is 2.
int ButtonIndex(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

// Decodes the UTF-8 text of a text-input event into code points.
void AppendCodePoints(const char* text, std::vector<WindowMessage>& out) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  // Stops at the terminator or at the end of SDL's fixed array, whichever comes first.
  while (i < SDL_TEXTINPUTEVENT_TEXT_SIZE && s[i] != 0) {
    uint32_t cp = 0;
    int extra = 0;
    const unsigned char c = s[i];
    // The high bits of the lead byte give the number of continuation bytes, each adding 6 bits. C3
    // A9 starts with 3, then (3 << 6) | 0x29 gives 233.
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { ++i; continue; }  // stray continuation byte
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      // A terminator inside a sequence also fails the continuation test, so decoding does not run
      // past it.
      if (j >= SDL_TEXTINPUTEVENT_TEXT_SIZE || (s[j] & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (s[j] & 0x3F);
    }
    if (ok) out.push_back({WindowMessageType::Char, static_cast<int64_t>(cp), 0});
    // After a broken sequence only the lead byte is skipped, so the next byte gets its own chance:
    // C3 41 drops C3 and still yields 'A'.
    i = ok ? j : i + 1;
  }
}
}  // namespace

// Appends to out without clearing it, so one list can collect several events.
void TranslateEvent(const SDL_Event& event, uint32_t windowId, std::vector<WindowMessage>& out) {
  switch (event.type) {
    case SDL_QUIT:
      // SDL can send both a close and a quit for the last window, so receivers may see Destroy
      // more than once.
      out.push_back({WindowMessageType::Destroy, 0, 0});
      break;
    case SDL_WINDOWEVENT:
      // A windowId of 0 accepts window events from any window.
      if (windowId != 0 && event.window.windowID != windowId) break;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) out.push_back({WindowMessageType::Destroy, 0, 0});
      else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.push_back({WindowMessageType::FocusGained, 0, 0});
      else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.push_back({WindowMessageType::FocusLost, 0, 0});
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int vk = VirtualKeyFromScancode(event.key.keysym.scancode);
      if (vk == 0) break;  // a key without a code is not passed on
      // Auto-repeat is not filtered, so a held key can produce further KeyDown messages. The
      // detail field carries the sided code, or 0.
      out.push_back({event.type == SDL_KEYDOWN ? WindowMessageType::KeyDown : WindowMessageType::KeyUp, vk,
                     SidedVirtualKeyFromScancode(event.key.keysym.scancode)});
      break;
    }
    case SDL_TEXTINPUT:
      AppendCodePoints(event.text.text, out);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int vk = VirtualKeyFromMouseButton(event.button.button);
      const int index = ButtonIndex(event.button.button);
      if (vk == 0 || index < 0) break;
      // For buttons the detail field holds the index 0 to 4, well below the sided modifier codes
      // that VirtualKeyState::Apply looks for in key messages.
      out.push_back({event.type == SDL_MOUSEBUTTONDOWN ? WindowMessageType::ButtonDown : WindowMessageType::ButtonUp,
                     vk, index});
      break;
    }
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports its values reversed, and the sign undoes that. A y of -2 gives
      // -240 normally and 240 when flipped.
      const int sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      if (event.wheel.y != 0) out.push_back({WindowMessageType::Wheel, static_cast<int64_t>(event.wheel.y) * 120 * sign, 0});
      // Both axes may be set in one event, which then yields two messages, vertical first.
      if (event.wheel.x != 0) out.push_back({WindowMessageType::HWheel, static_cast<int64_t>(event.wheel.x) * 120 * sign, 0});
      break;
    }
    default:
      break;
  }
}
