#pragma once
#include "Editor/BaseWindow.h"

// The "Profiler" window.
class ProfilerWindow : public BaseWindow {
 public:
  void Draw() override;
  std::string GetName() override { return "Profiler"; }
};
