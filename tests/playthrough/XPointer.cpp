/*
 * Keeps one X connection: Open makes it, MoveTo and LeftButton do nothing without it, and Close
 * may be called twice.
 */
#include "tests/playthrough/XPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace xpointer {

namespace {
Display* g_Display = nullptr;
}

bool Open(std::string& error) {
  if (g_Display) return true;
  g_Display = XOpenDisplay(nullptr);
  if (!g_Display) return error = "no X connection for the pointer", false;
  int event = 0, err = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(g_Display, &event, &err, &major, &minor)) {
    // Resets g_Display, so a later Open tries again instead of returning true at once.
    Close();
    return error = "the X server has no XTest extension", false;
  }
  return true;
}

void Close() {
  if (g_Display) XCloseDisplay(g_Display);
  g_Display = nullptr;
}

void MoveTo(int x, int y) {
  if (!g_Display) return;
  XTestFakeMotionEvent(g_Display, -1, x, y, CurrentTime);
  // Xlib buffers requests; the flush sends the motion now.
  XFlush(g_Display);
}

void LeftButton(bool down) {
  if (!g_Display) return;
  XTestFakeButtonEvent(g_Display, 1, down ? True : False, CurrentTime);
  XFlush(g_Display);
}

}  // namespace xpointer
