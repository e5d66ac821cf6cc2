#pragma once
#include "Engine/Core/ComponentBase.h"

// The blackboard of a logic-driven entity. (Its gameplay fields and state
// machine come with the gameplay logic.)
class c_Logic : public ComponentOf<c_Logic> {
 public:
  static constexpr ComponentType kComponentType = component_type::Logic;

  c_Logic() = default;
  // A copy takes only the logic type; everything else, owner and handle
  // included, starts from the defaults.
  c_Logic(const c_Logic& other) : c_Logic() { type = other.type; }
  c_Logic& operator=(const c_Logic&) = default;

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Logic"; }

  // What the entity is (a LOGIC_TYPES value); chooses its template.
  int type = 0;
};
