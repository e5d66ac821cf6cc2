#pragma once
#include <string>

#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Math/Vector.h"

// Six face texture paths and a scale on top of the graphics component. (The
// manager only creates, copies, saves, loads and destroys sky boxes: nothing
// draws them.)
class c_SkyBox : public ComponentOf<c_SkyBox, c_Graphics> {
 public:
  static constexpr ComponentType kComponentType = component_type::SkyBox;

  c_SkyBox() { model.directory = "tmp"; }

  // Holds the c_Graphics properties in its "c_Graphics" scope.
  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_SkyBox"; }
  // A sky box loads nothing.
  void LoadModel(TextureCache& textures, ModelLoader& loader) override {
    (void)textures;
    (void)loader;
  }

  std::string right = "Assets/Textures/skybox_right_diff.dds";
  std::string left = "Assets/Textures/skybox_left_diff.dds";
  std::string top = "Assets/Textures/skybox_top_diff.dds";
  std::string bottom = "Assets/Textures/skybox_down_diff.dds";
  std::string front = "Assets/Textures/skybox_front_diff.dds";
  std::string back = "Assets/Textures/skybox_back_diff.dds";
  Vector3f scale{};
};
