#include "Platform/WindowMessages.h"

int VirtualKeyFromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc == SDL_SCANCODE_0) return '0';
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 0x70 + (sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return 0x7C + (sc - SDL_SCANCODE_F13);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 0x61 + (sc - SDL_SCANCODE_KP_1);
  switch (sc) {
    case SDL_SCANCODE_RETURN: return 0x0D;
    case SDL_SCANCODE_ESCAPE: return 0x1B;
    case SDL_SCANCODE_BACKSPACE: return 0x08;
    case SDL_SCANCODE_TAB: return 0x09;
    case SDL_SCANCODE_SPACE: return 0x20;
    case SDL_SCANCODE_CAPSLOCK: return 0x14;
    case SDL_SCANCODE_PRINTSCREEN: return 0x2C;
    case SDL_SCANCODE_SCROLLLOCK: return 0x91;
    case SDL_SCANCODE_PAUSE: return 0x13;
    case SDL_SCANCODE_INSERT: return 0x2D;
    case SDL_SCANCODE_HOME: return 0x24;
    case SDL_SCANCODE_PAGEUP: return 0x21;
    case SDL_SCANCODE_DELETE: return 0x2E;
    case SDL_SCANCODE_END: return 0x23;
    case SDL_SCANCODE_PAGEDOWN: return 0x22;
    case SDL_SCANCODE_RIGHT: return 0x27;
    case SDL_SCANCODE_LEFT: return 0x25;
    case SDL_SCANCODE_DOWN: return 0x28;
    case SDL_SCANCODE_UP: return 0x26;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x90;
    case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
    case SDL_SCANCODE_KP_MINUS: return 0x6D;
    case SDL_SCANCODE_KP_PLUS: return 0x6B;
    case SDL_SCANCODE_KP_ENTER: return 0x0D;
    case SDL_SCANCODE_KP_0: return 0x60;
    case SDL_SCANCODE_KP_PERIOD: return 0x6E;
    case SDL_SCANCODE_APPLICATION: return 0x5D;
    case SDL_SCANCODE_LGUI: return 0x5B;
    case SDL_SCANCODE_RGUI: return 0x5C;
    case SDL_SCANCODE_SEMICOLON: return 0xBA;
    case SDL_SCANCODE_EQUALS: return 0xBB;
    case SDL_SCANCODE_COMMA: return 0xBC;
    case SDL_SCANCODE_MINUS: return 0xBD;
    case SDL_SCANCODE_PERIOD: return 0xBE;
    case SDL_SCANCODE_SLASH: return 0xBF;
    case SDL_SCANCODE_GRAVE: return 0xC0;
    case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
    case SDL_SCANCODE_BACKSLASH: return 0xDC;
    case SDL_SCANCODE_NONUSHASH: return 0xDC;
    case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
    case SDL_SCANCODE_APOSTROPHE: return 0xDE;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0xE2;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return 0x10;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return 0x11;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return 0x12;
    default: return 0;
  }
}

int SidedVirtualKeyFromScancode(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_LSHIFT: return 0xA0;
    case SDL_SCANCODE_RSHIFT: return 0xA1;
    case SDL_SCANCODE_LCTRL: return 0xA2;
    case SDL_SCANCODE_RCTRL: return 0xA3;
    case SDL_SCANCODE_LALT: return 0xA4;
    case SDL_SCANCODE_RALT: return 0xA5;
    default: return 0;
  }
}

int VirtualKeyFromMouseButton(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0x01;
    case SDL_BUTTON_RIGHT: return 0x02;
    case SDL_BUTTON_MIDDLE: return 0x04;
    case SDL_BUTTON_X1: return 0x05;
    case SDL_BUTTON_X2: return 0x06;
    default: return 0;
  }
}

namespace {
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
  while (i < SDL_TEXTINPUTEVENT_TEXT_SIZE && s[i] != 0) {
    uint32_t cp = 0;
    int extra = 0;
    const unsigned char c = s[i];
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { ++i; continue; }  // stray continuation byte
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= SDL_TEXTINPUTEVENT_TEXT_SIZE || (s[j] & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (s[j] & 0x3F);
    }
    if (ok) out.push_back({WindowMessageType::Char, static_cast<int64_t>(cp), 0});
    i = ok ? j : i + 1;
  }
}
}  // namespace

void TranslateEvent(const SDL_Event& event, uint32_t windowId, std::vector<WindowMessage>& out) {
  switch (event.type) {
    case SDL_QUIT:
      out.push_back({WindowMessageType::Destroy, 0, 0});
      break;
    case SDL_WINDOWEVENT:
      if (windowId != 0 && event.window.windowID != windowId) break;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) out.push_back({WindowMessageType::Destroy, 0, 0});
      else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.push_back({WindowMessageType::FocusGained, 0, 0});
      else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.push_back({WindowMessageType::FocusLost, 0, 0});
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int vk = VirtualKeyFromScancode(event.key.keysym.scancode);
      if (vk == 0) break;  // a key without a code is not passed on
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
      out.push_back({event.type == SDL_MOUSEBUTTONDOWN ? WindowMessageType::ButtonDown : WindowMessageType::ButtonUp,
                     vk, index});
      break;
    }
    case SDL_MOUSEWHEEL: {
      const int sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      if (event.wheel.y != 0) out.push_back({WindowMessageType::Wheel, static_cast<int64_t>(event.wheel.y) * 120 * sign, 0});
      if (event.wheel.x != 0) out.push_back({WindowMessageType::HWheel, static_cast<int64_t>(event.wheel.x) * 120 * sign, 0});
      break;
    }
    default:
      break;
  }
}
