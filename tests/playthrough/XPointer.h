#pragma once
// The display's pointer, moved and clicked through XTest as a user's mouse
// would be (the program reads the cursor from SDL's mouse state, which only
// real X events move). Kept apart because Xlib's macros clash with engine
// names.
#include <string>

namespace xpointer {

// Opens a connection to $DISPLAY; false with the reason when it, or the
// XTest extension, is missing.
bool Open(std::string& error);
void Close();
// Moves the pointer to root-window coordinates.
void MoveTo(int x, int y);
// Presses or releases the left button.
void LeftButton(bool down);

}  // namespace xpointer
