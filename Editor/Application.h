#pragma once
#include <functional>

#include "Engine/Core/s_Windows.h"

class Engine;

struct FrameHooks;

struct ApplicationOptions {
  WindowSettings window;
  // Called once per frame before the frame runs (tests stop the loop here).
  std::function<void(Engine&)> beforeFrame;
  // Called once with the frame's hooks before the first frame (benchmarks
  // wrap them to time the parts of a frame).
  std::function<void(FrameHooks&)> adjustHooks;
};

// The whole program: start-up, the frame loop until the window is closed,
// and shutdown in order. Returns the process exit code.
int RunApplication(const ApplicationOptions& options = ApplicationOptions());

// What the program needs before it opens a window: an "Assets" folder in the
// working folder (the program loads everything relative to it) and a display
// to open the window on (unless the user chose an SDL video driver). When one
// is missing, prints one line saying so on standard error and returns false.
bool StartingConditionsMet();
