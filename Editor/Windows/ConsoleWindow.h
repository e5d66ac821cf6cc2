#pragma once
#include "Editor/BaseWindow.h"

// The "Console" window: the engine log.
class ConsoleWindow : public BaseWindow {
 public:
  void Draw() override;
  std::string GetName() override { return "Console"; }

  bool mAutoScroll = true;
};
