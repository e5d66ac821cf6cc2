/*
 * Sends fake pointer motion and button events to the X server over one shared connection. Open has
 * to succeed first: without a connection the other calls do nothing. Events are flushed at once,
 * but only Sync waits until the server has handled them.
 */
#include "tests/editor_scene/XPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace xpointer {
namespace {
Display* gDisplay = nullptr;
}

bool Open() {
  if (!gDisplay) gDisplay = XOpenDisplay(nullptr);
  return gDisplay != nullptr;
}

void Close() {
  if (gDisplay) XCloseDisplay(gDisplay);
  gDisplay = nullptr;
}

void MoveTo(int x, int y) {
  if (!gDisplay) return;
  // Screen -1 stands for the screen the pointer is on.
  XTestFakeMotionEvent(gDisplay, -1, x, y, CurrentTime);
  XFlush(gDisplay);
}

void Sync() {
  if (gDisplay) XSync(gDisplay, False);
}

void Button(int button, bool down) {
  if (!gDisplay) return;
  XTestFakeButtonEvent(gDisplay, static_cast<unsigned>(button), down ? True : False, CurrentTime);
  XFlush(gDisplay);
}

void LeftButton(bool down) {
  if (!gDisplay) return;
  XTestFakeButtonEvent(gDisplay, 1, down ? True : False, CurrentTime);
  XFlush(gDisplay);
}
}  // namespace xpointer
