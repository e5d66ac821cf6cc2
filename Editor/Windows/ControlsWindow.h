#pragma once
#include <array>
#include <string>
#include <vector>

#include "Editor/BaseWindow.h"

class FactoryBase;

// The "Controls Window": one combo per movement binding of the input system
// (Forward, Left, Backward, Right, Down, Up) over the keys A-Z and 0-9. A
// choice applies at once to the game's movement and the editor camera; it
// is not saved.
class ControlsWindow : public BaseWindow {
 public:
  ControlsWindow() { mVisible = false; }
  void Init() override;
  void Draw() override;
  std::string GetName() override { return "ControlsWindow"; }

  // Binding `binding` (0-5) becomes the key of that one-character name.
  void Rebind(size_t binding, const std::string& keyName);

  FactoryBase* mFactory = nullptr;
  std::vector<std::string> mKeyNames;
  // Each combo's preview, set when first shown.
  std::array<std::string, 6> mPreviews;
  std::array<bool, 6> mPreviewSet{};
};
