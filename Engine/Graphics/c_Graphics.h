#pragma once
#include <string>

#include "Engine/Core/ComponentBase.h"
#include "Engine/Graphics/Model.h"

class s_Graphics;

// Where a c_Graphics is filed in the graphics system's render lists (the
// instance groups): the system and the model name it was filed under, which
// stays right when the model name changes later. A copy of a component is
// filed nowhere, so copying this gives an empty slot and assigning keeps the
// target's own.
class InstanceGroupSlot {
 public:
  InstanceGroupSlot() = default;
  InstanceGroupSlot(const InstanceGroupSlot&) {}
  InstanceGroupSlot& operator=(const InstanceGroupSlot&) { return *this; }

  s_Graphics* mOwner = nullptr;
  std::string mName;
};

// Puts a model on an entity. (Materials, animation state and draw flags come
// with the renderer.)
class c_Graphics : public ComponentOf<c_Graphics> {
 public:
  static constexpr ComponentType kComponentType = component_type::Graphics;

  c_Graphics() = default;
  c_Graphics(const c_Graphics&) = default;
  c_Graphics& operator=(const c_Graphics&) = default;
  // Leaves the render list it is filed in.
  ~c_Graphics() override;

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Graphics"; }

  // Only the model's file name (directory) is used by the component.
  Model model;
  InstanceGroupSlot mInstanceGroup;
};
