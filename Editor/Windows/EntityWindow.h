#pragma once
#include "Editor/BaseWindow.h"

// The "Entity Window" window.
class EntityWindow : public BaseWindow {
 public:
  void Draw() override;
  std::string GetName() override { return "EntityWindow"; }
};
