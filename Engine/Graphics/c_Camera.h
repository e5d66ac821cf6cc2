#pragma once
#include "Engine/Core/ComponentBase.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector.h"

// A camera: a position with a yaw and a pitch in degrees, the vectors and
// matrices derived from them, and the planes of its perspective projection.
// (Deriving the vectors and matrices, and the follow camera, come with the
// renderer.) Copies copy every field.
class c_Camera : public ComponentOf<c_Camera> {
 public:
  static constexpr ComponentType kComponentType = component_type::Camera;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Camera"; }

  // Eye position.
  Vector3f Position{};
  // Unit viewing, up and right directions, derived from Yaw and Pitch.
  Vector3f Front{};
  Vector3f Up{};
  Vector3f Right{};
  // Reference up, set at every scene start.
  Vector3f WorldUp{};
  // Degrees about the vertical axis; 0 looks along +x, 90 along +z.
  float Yaw = -90.0f;
  // Degrees above the horizon.
  float Pitch = 0.0f;
  // Speed of the editor's free camera.
  float MovementSpeed = 2.5f;
  // Degrees per mouse pixel.
  float MouseSensitivity = 0.1f;
  float Near = 0.1f;
  float Far = 300.0f;
  // Vertical field of view in degrees.
  float Zoom = 45.0f;
  Matrix4x4 projection;
  // Orthographic matrix written by the text pass.
  Matrix4x4 ortho;
  Matrix4x4 view;
  // Marks the camera that becomes the main camera at scene start.
  bool isMainCamera = false;
};
