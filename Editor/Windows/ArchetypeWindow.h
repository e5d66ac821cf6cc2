#pragma once
#include "Editor/BaseWindow.h"

class FactoryBase;

// The "Archetype Window": render target 1, over the whole window. Nothing
// draws into that target; it is cleared when made, so the window shows
// black.
class ArchetypeWindow : public BaseWindow {
 public:
  void Init() override;
  void Draw() override;
  std::string GetName() override { return "ArchetypeWindow"; }

  FactoryBase* mFactory = nullptr;
};

// Draws render target `target` of the renderer over the current window, from
// its position across its whole width and `heightShare` of its height,
// flipped vertically; writes that rectangle (x, y, w, h) to rect when given.
void DrawRenderTarget(int target, float heightShare, float* rect = nullptr);
