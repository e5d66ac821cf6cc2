#pragma once
#include "Editor/BaseWindow.h"

// The "NavMesh Window" window.
class NavMeshWindow : public BaseWindow {
 public:
  void Draw() override;
  std::string GetName() override { return "NavMeshWindow"; }
};
