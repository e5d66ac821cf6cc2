#pragma once
#include "Editor/BaseWindow.h"

// The "Controls Window" window.
class ControlsWindow : public BaseWindow {
 public:
  ControlsWindow() { mVisible = false; }
  void Draw() override;
  std::string GetName() override { return "ControlsWindow"; }
};
