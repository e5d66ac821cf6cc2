#pragma once
#include "Editor/BaseWindow.h"

// The "Scene Window": the level as the editor camera sees it.
class SceneWindow : public BaseWindow {
 public:
  void Draw() override;
  std::string GetName() override { return "Scene"; }
};

// The game's picture (render target 0) filling the window's content region;
// the rectangle the scene image, the gizmo, the interface pointer and
// picking share.
void DrawGameImage();
