#pragma once
#include "Editor/BaseWindow.h"

// The property inspector object: drawn through the inspector window, so its
// own Draw opens nothing.
class PropertyInspector : public BaseWindow {
 public:
  std::string GetName() override { return "Inspector"; }
};
