#pragma once
#include "Editor/BaseWindow.h"

// The "Level Editor Camera" window.
class EditorCameraWindow : public BaseWindow {
 public:
  void Draw() override;
  std::string GetName() override { return "Camera Window"; }
};
