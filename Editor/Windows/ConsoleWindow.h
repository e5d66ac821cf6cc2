#pragma once
#include <imgui.h>

#include "Editor/BaseWindow.h"

// The "Console" window: the engine log, with its own text filter, "Clear"
// (the log emptied) and "Copy" (what the region prints to the clipboard).
class ConsoleWindow : public BaseWindow {
 public:
  void Init() override { mAutoScroll = true; }
  void Draw() override;
  std::string GetName() override { return "Console"; }

  bool mAutoScroll = true;
  ImGuiTextFilter mFilter;
};
