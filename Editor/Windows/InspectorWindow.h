#pragma once
#include "Editor/BaseWindow.h"

class EntityWindow;

// The "Inspector" window: each frame it collects the selected entity's
// components and has the property inspector draw them. Nothing is drawn
// while no entity is selected.
class InspectorWindow : public BaseWindow {
 public:
  InspectorWindow() { mVisible = false; }
  // Binds the entity window and shows this window.
  void Init() override;
  void Draw() override;
  std::string GetName() override { return "Inspector"; }

  EntityWindow* mEntityWindow = nullptr;
};
