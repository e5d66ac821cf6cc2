#pragma once
#include <vector>

#include "Engine/Core/ComponentBase.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector.h"

// A camera: a position with a yaw and a pitch in degrees, the vectors and
// matrices derived from them, and the planes of its perspective projection.
// Copies copy every field.
class c_Camera : public ComponentOf<c_Camera> {
 public:
  static constexpr ComponentType kComponentType = component_type::Camera;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Camera"; }

  // Front from Yaw and Pitch, then Right = Front x WorldUp and Up = Right x
  // Front, each normalised (a zero cross product stays zero); then Yaw is
  // wrapped: above 360 it loses whole turns, below 0 it gains them, so 370
  // becomes 10, -30 becomes 330 and 720 becomes 360 (a positive whole number
  // of turns stays 360). A yaw that is not finite becomes 0 first.
  void UpdateCameraVectors();
  // view = LookAt(Position, Position + Front, Up).
  void UpdateView();
  // The perspective projection from Zoom (vertical field of view in
  // degrees), the window's aspect, Near and Far, then UpdateView. With a
  // window of no width or height, or Far equal to Near, the projection
  // cannot be formed and the last one is kept.
  void UpdateProjection();
  // Turns the camera by the mouse: Yaw += MouseSensitivity x dx, Pitch +=
  // MouseSensitivity x dy, the pitch held within [-45, 10] while playing and
  // [-89, 89] otherwise; then the vectors and the view.
  void ProcessMouseMovement(float dx, float dy);

  // The corners of a slice of the view between two points on the front
  // line: around nearCentre with the half sizes tan(Zoom / 2) x Near across
  // Right and that / aspect across Up, then around farCentre with the half
  // sizes from the graphics system's shadowRange. Order: +Up+Right,
  // -Up+Right, -Up-Right, +Up-Right, near four first.
  std::vector<Vector3f> GetFrustumCorners(const Vector3f& nearCentre, const Vector3f& farCentre);
  // The corners of the three shadow slices of the view from origin up to
  // range, split at split1 x range and split2 x range (the outputs are
  // appended to). Near is restored before returning.
  void GetCascadeCorners(const Vector3f& origin, std::vector<Vector3f>& out0, std::vector<Vector3f>& out1,
                         std::vector<Vector3f>& out2, float split1, float split2, float range);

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
