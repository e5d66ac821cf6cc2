#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Core/ComponentBase.h"

// Receives the key and mouse-button codes of the window. (What it does with
// them comes with input.)
class c_Input : public ComponentOf<c_Input> {
 public:
  static constexpr ComponentType kComponentType = component_type::Input;

  // Only the base part.
  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Input"; }

  // An inactive component leaves its queue untouched.
  bool active = true;
  // Codes received since the last update, in arrival order.
  std::vector<uint32_t> mKeyQueue;
};
