#pragma once
#include "Editor/BaseWindow.h"

// The main menu bar: File, View, the window lock, the level name, Play/Stop
// and "Maximize On Play"; first drawn, behind it the full-window
// "DockSpace Demo" window.
class MenuBar : public BaseWindow {
 public:
  void Draw() override;
  void DrawDockSpace(Editor& editor);
};
