#pragma once
#include "Editor/BaseWindow.h"

// The "Inspector" window, which draws the property inspector.
class InspectorWindow : public BaseWindow {
 public:
  InspectorWindow() { mVisible = false; }
  void Init() override { mVisible = true; }
  void Draw() override;
  std::string GetName() override { return "Inspector"; }
};
