#pragma once
#include "Engine/Core/ComponentBase.h"

// A camera. (Its view settings and the follow camera come with the renderer.)
class c_Camera : public ComponentOf<c_Camera> {
 public:
  static constexpr ComponentType kComponentType = component_type::Camera;

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Camera"; }
};
