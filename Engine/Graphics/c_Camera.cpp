/*
 * Turns the camera's angles, position and lens values into direction vectors, view and projection
 * matrices, and the corner points that shadow cascades are fitted around. UpdateCameraVectors has
 * to run first after an angle changes, because UpdateView and the corner methods read Front, Right
 * and Up without recomputing them. Mouse movement does both steps itself, while UpdateProjection
 * refreshes only the matrices. The aspect ratio comes from the global window size.
 */
#include "Engine/Graphics/c_Camera.h"

#include <cmath>

#include "Engine/Core/Engine.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/s_Graphics.h"

const property::table& c_Camera::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_Camera>("c_Camera",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<&c_Camera::Position>("Position"),
      Member<&c_Camera::Yaw>("Yaw"),
      Member<&c_Camera::Pitch>("Pitch"),
      Member<&c_Camera::MovementSpeed>("MovementSpeed"),
      Member<&c_Camera::MouseSensitivity>("MouseSensitivity"),
      Member<&c_Camera::Zoom>("Zoom"),
      Member<&c_Camera::Near>("Near"),
      Member<&c_Camera::Far>("Far"),
      Member<&c_Camera::isMainCamera>("isMainCamera"));
  return table;
}

namespace {
constexpr double kPi = 3.1415926535;

// The yaw brought into range as repeated whole turns would bring it: above
// 360 turns are taken off until it is at most 360, below 0 they are added
// until it is not negative. fmod gives the same result without looping, so
// huge values finish at once.
float WrapYaw(float yaw) {
  if (!std::isfinite(yaw)) return 0.0f;
  if (yaw > 360.0f) {
    // 725 becomes 5, while 720 leaves 0 and is set to 360.
    yaw = std::fmod(yaw, 360.0f);
    // A whole number of turns: the steps stop at 360, not at 0.
    if (yaw == 0.0f) yaw = 360.0f;
  } else if (yaw < 0.0f) {
    // fmod keeps the sign: -370 gives -10, and the added turn makes it 350.
    yaw = std::fmod(yaw, 360.0f);
    if (yaw < 0.0f) yaw += 360.0f;
    yaw += 0.0f;  // -0 becomes +0, as the steps give
  }
  return yaw;
}

Vector3f NormalizedOrZero(Vector3f v) {
  const float length = v.Length();
  return length == 0.0f ? Vector3f{} : v / length;
}
}  // namespace

void c_Camera::UpdateCameraVectors() {
  // An infinite or NaN yaw would spread through the cosines into all three vectors.
  if (!std::isfinite(Yaw)) Yaw = 0.0f;
  const float y = static_cast<float>(static_cast<double>(Yaw) * kPi / 180.0);
  const float p = static_cast<float>(static_cast<double>(Pitch) * kPi / 180.0);
  // Yaw 0 with pitch 0 looks along +x, and yaw 90 along +z.
  Front = NormalizedOrZero(Vector3f{std::cos(y) * std::cos(p), std::sin(p), std::sin(y) * std::cos(p)});
  // Right is taken perpendicular to WorldUp, so the camera does not roll; Up then follows from
  // Right and Front, which fixes the order.
  Right = NormalizedOrZero(Front.Cross(WorldUp));
  Up = NormalizedOrZero(Right.Cross(Front));
  Yaw = WrapYaw(Yaw);
}

void c_Camera::UpdateView() { LookAt(view, Position, Position + Front, Up); }

void c_Camera::UpdateProjection() {
  // With an empty window or equal planes the last projection is kept, but the view is still
  // updated.
  if (WindowWidth > 0 && WindowHeight > 0 && Far != Near) {
    // Zoom is the full vertical angle in degrees: 90 gives tan(45°) = 1.
    const float t = std::tan(static_cast<float>(Zoom / 180.0f * kPi * 0.5));
    const float a = static_cast<float>(WindowWidth) / static_cast<float>(WindowHeight);
    Matrix4x4 p;
    for (float& e : p.m) e = 0.0f;
    p(0, 0) = 1.0f / t / a;
    p(1, 1) = 1.0f / t;
    // Together with the -1 in the bottom row, this maps the near plane to depth -1 and the far
    // plane to 1 after the divide by w.
    p(2, 2) = -(Far + Near) / (Far - Near);
    p(2, 3) = -(2.0f * Near * Far) / (Far - Near);
    p(3, 2) = -1.0f;
    projection = p;
  }
  UpdateView();
}

void c_Camera::ProcessMouseMovement(float dx, float dy) {
  Yaw += MouseSensitivity * dx;
  Pitch += MouseSensitivity * dy;
  const bool playing = g_Engine && g_Engine->isPlaying;
  // The limits are applied before the vectors are rebuilt. Staying within 89 degrees keeps Front
  // off the vertical, where its cross product with WorldUp vanishes.
  const float low = playing ? -45.0f : -89.0f;
  const float high = playing ? 10.0f : 89.0f;
  if (Pitch < low) Pitch = low;
  if (Pitch > high) Pitch = high;
  UpdateCameraVectors();
  UpdateView();
}

// n and f are the centres of the two faces. The near face is sized from the member Near and the
// far one from shadowRange, so the caller sets Near to match n. The four near corners come first,
// then the four far ones, an order GetCascadeCorners relies on.
std::vector<Vector3f> c_Camera::GetFrustumCorners(const Vector3f& n, const Vector3f& f) {
  const float t = std::tan(static_cast<float>(Zoom * 0.5f * kPi / 180.0));
  const float a = WindowHeight != 0 ? static_cast<float>(WindowWidth) / static_cast<float>(WindowHeight) : 1.0f;
  const float range = g_s_Graphics ? g_s_Graphics->shadowRange : 0.0f;
  const float hn = t * Near;
  const float vn = hn / a;
  const float hf = t * range;
  const float vf = hf / a;
  return {n + Up * vn + Right * hn, n - Up * vn + Right * hn, n - Up * vn - Right * hn, n + Up * vn - Right * hn,
          f + Up * vf + Right * hf, f - Up * vf + Right * hf, f - Up * vf - Right * hf, f + Up * vf - Right * hf};
}

// Appends eight corners to each list, so the lists should arrive empty. The far face is placed by
// range but sized by shadowRange, so the two must agree, as they do in ComputeCascades.
void c_Camera::GetCascadeCorners(const Vector3f& origin, std::vector<Vector3f>& out0, std::vector<Vector3f>& out1,
                                 std::vector<Vector3f>& out2, float split1, float split2, float range) {
  const Vector3f farCentre = origin + Front * range;
  const float savedNear = Near;
  // Near is borrowed to size each cut: a split of 0.1 with a range of 100 cuts at 10. It is
  // restored before p0, whose near face needs the real value.
  Near = split1 * range;
  const std::vector<Vector3f> p1 = GetFrustumCorners(origin + Front * Near, farCentre);
  Near = split2 * range;
  const std::vector<Vector3f> p2 = GetFrustumCorners(origin + Front * Near, farCentre);
  Near = savedNear;
  const std::vector<Vector3f> p0 = GetFrustumCorners(origin + Front * Near, farCentre);
  out0.insert(out0.end(), p0.begin(), p0.begin() + 4);
  out0.insert(out0.end(), p1.begin(), p1.begin() + 4);
  // Neighbouring slices share the face at the split, so no gap opens between them.
  out1.insert(out1.end(), p1.begin(), p1.begin() + 4);
  out1.insert(out1.end(), p2.begin(), p2.begin() + 4);
  out2.insert(out2.end(), p2.begin(), p2.begin() + 4);
  out2.insert(out2.end(), p0.begin() + 4, p0.end());
}
