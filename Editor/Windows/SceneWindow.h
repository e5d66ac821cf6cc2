#pragma once
#include "Editor/BaseWindow.h"

// The "Scene Window": the level as the editor camera sees it.
class SceneWindow : public BaseWindow {
 public:
  void Draw() override;
  std::string GetName() override { return "Scene"; }

  // Where the level's picture was drawn in the last frame it showed, in
  // window pixels from the top left: the one rectangle of the scene view.
  float mImageX = 0.0f, mImageY = 0.0f, mImageW = 0.0f, mImageH = 0.0f;
};

// The game's picture (render target 0) filling the window's content region;
// the rectangle the scene image, the gizmo, the interface pointer and
// picking share.
// Returns the rectangle drawn (x, y, w, h), all zero when there is none.
void DrawGameImage(float* rect = nullptr);
