#pragma once
#include "Engine/Core/ComponentBase.h"
#include "Engine/Math/Vector.h"

// A light: position, colours and switches. The renderer uses the first one
// as its directional light. (Lighting comes with the renderer.)
class c_BaseLight : public ComponentOf<c_BaseLight> {
 public:
  static constexpr ComponentType kComponentType = component_type::BaseLight;

  // Describes, writes and names c_DirLight too.
  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_BaseLight"; }
  // (0, 0, 0) for a base light.
  virtual Vector3f GetDirection() const { return Vector3f{}; }
  // A base light has no direction to store.
  virtual void SetDirection(const Vector3f& direction) { (void)direction; }

  // Drawn as a small cube; its x doubles as the directional light's yaw in
  // degrees.
  Vector3f position{};
  Vector3f ambient{1, 1, 1};
  Vector3f diffuse{1, 1, 1};
  Vector3f specular{1, 1, 1};
  bool castShadow = true;
  bool isActive = true;
  // Gamma correction in the lit programs.
  bool gamma = true;
  float gammaValue = 2.2f;
  // Multiplies the diffuse colour.
  float intensity = 1.0f;
};

// A light with a direction. It answers type 15 and the name "c_BaseLight",
// uses the c_BaseLight table (so its direction is not saved); Clone and New
// give a plain c_BaseLight (the light manager holds base lights).
class c_DirLight : public c_BaseLight {
 public:
  ~c_DirLight() override = default;
  Vector3f GetDirection() const override { return lightDir; }
  void SetDirection(const Vector3f& direction) override { lightDir = direction; }

  Vector3f lightDir{-1, -1, -1};
};
