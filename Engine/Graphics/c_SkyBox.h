#pragma once
#include "Engine/Graphics/c_Graphics.h"

// Six face texture paths and a scale on top of the graphics component. (The
// faces come with the renderer.)
class c_SkyBox : public ComponentOf<c_SkyBox, c_Graphics> {
 public:
  static constexpr ComponentType kComponentType = component_type::SkyBox;

  c_SkyBox() { model.directory = "tmp"; }

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_SkyBox"; }
};
