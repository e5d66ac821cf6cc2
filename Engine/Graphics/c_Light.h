#pragma once
#include "Engine/Core/ComponentBase.h"
#include "Engine/Math/Vector.h"

// A light. (Its colours and switches come with the renderer.)
class c_BaseLight : public ComponentOf<c_BaseLight> {
 public:
  static constexpr ComponentType kComponentType = component_type::BaseLight;

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_BaseLight"; }
  // (0, 0, 0) for a base light.
  virtual Vector3f GetDirection() const { return Vector3f{}; }
  // A base light has no direction to store.
  virtual void SetDirection(const Vector3f& direction) { (void)direction; }
};

// A light with a direction. It answers type 15 and the name "c_BaseLight";
// Clone and New give a plain c_BaseLight (the light manager holds base
// lights).
class c_DirLight : public c_BaseLight {
 public:
  ~c_DirLight() override = default;
  Vector3f GetDirection() const override { return lightDir; }
  void SetDirection(const Vector3f& direction) override { lightDir = direction; }

  Vector3f lightDir{-1, -1, -1};
};
