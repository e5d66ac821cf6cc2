#pragma once
#include "Editor/BaseWindow.h"

// The "Game Window": the game's picture (render target 0) over the upper
// 90 % of the window; while it shows, the pointer's place in that picture
// is the interface's pointer.
class GameWindow : public BaseWindow {
 public:
  void Draw() override;
  std::string GetName() override { return "Game Window"; }
};
