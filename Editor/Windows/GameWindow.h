#pragma once
#include "Editor/BaseWindow.h"

// The "Game Window": the game's picture.
class GameWindow : public BaseWindow {
 public:
  void Draw() override;
  std::string GetName() override { return "Game Window"; }
};
