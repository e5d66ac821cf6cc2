#pragma once
// Real pointer events for the program under Xvfb, through XTest. Kept apart
// from the engine's headers: Xlib's names (Font, None, Bool) clash with them.
namespace xpointer {
bool Open();
void Close();
// Screen coordinates.
void MoveTo(int x, int y);
// Waits until the server has handled every request sent so far (so the
// program's next look at its event queue finds their events).
void Sync();
void LeftButton(bool down);
// Button 1 is the left, 3 the right.
void Button(int button, bool down);
}  // namespace xpointer
