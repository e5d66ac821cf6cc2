#pragma once
#include "Editor/BaseWindow.h"

// The "Archetype Window" window.
class ArchetypeWindow : public BaseWindow {
 public:
  void Init() override;
  void Draw() override;
  std::string GetName() override { return "ArchetypeWindow"; }
};
