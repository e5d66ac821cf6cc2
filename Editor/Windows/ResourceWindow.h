#pragma once
#include "Editor/BaseWindow.h"

// The "Resources" window.
class ResourceWindow : public BaseWindow {
 public:
  void Draw() override;
  std::string GetName() override { return "Resource Window"; }
};
