/*
 * Draws a move, turn or scale handle set over a 3D view and turns mouse drags on it into a new
 * object matrix. Manipulate builds a Scene from the camera and object matrices, continues or
 * starts a drag, then draws. A drag is computed from the matrix and pointer position saved at the
 * click, not from the previous frame, so rounding does not build up. The state is shared by all
 * callers: BeginFrame must run once per frame before Manipulate, and the rectangle must be set
 * before the first use. Matrices cross the interface as 16 floats in column order.
 */
#include "Editor/Gizmo.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Engine/Graphics/Rotation.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector.h"

namespace gizmo {
namespace {

// Pixels within which the pointer is over a handle.
constexpr float kHitPixels = 7.0f;
// Points per ring.
constexpr int kRingPoints = 48;
// The arrows start this far out (a fraction of their length), clear of the
// centre where all three meet.
constexpr float kArrowStart = 0.15f;

const ImU32 kAxisColours[3] = {IM_COL32(230, 40, 40, 255), IM_COL32(40, 210, 40, 255), IM_COL32(40, 90, 240, 255)};
const ImU32 kHighlight = IM_COL32(255, 210, 30, 255);

struct Rect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

// One state serves the whole program, so at most one drag exists at a time. The rectangle and the
// projection kind persist across frames, while the draw list is reset by BeginFrame.
struct State {
  Rect rect;
  ImDrawList* drawList = nullptr;
  bool enabled = true;
  bool orthographic = false;
  bool over = false;
  // The drag: handle 1..3 (0 none), the id scope it started in, and the
  // object and pointer at its start.
  int active = 0;
  Operation operation = TRANSLATE;
  ImGuiID id = 0;
  bool drawnThisFrame = false;
  // Written at the click and left alone during the drag. Moving and scaling use startParam, the
  // grab's position along the axis; turning uses startVector, from the origin to the grabbed
  // point.
  Matrix4x4 start;
  Vector3f origin, axis;
  float startParam = 0.0f;
  Vector3f startVector;
};
State& S() {
  static State state;
  return state;
}

float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3f Cross(const Vector3f& a, const Vector3f& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector comes back unchanged, which MakeScene tests for.
Vector3f Unit(const Vector3f& v) {
  const float l = std::sqrt(Dot(v, v));
  return l > 0.0f ? v * (1.0f / l) : v;
}

// The camera and the object as the handles see them.
struct Scene {
  Rect rect;
  Matrix4x4 viewProjection, inverse;
  Vector3f origin;
  Vector3f axes[3];
  float length = 1.0f;  // world length of a handle

  // Screen point of a world point; false behind the camera.
  bool Project(const Vector3f& p, ImVec2& out) const {
    const Matrix4x4& m = viewProjection;
    float clip[4];
    for (int r = 0; r < 4; ++r) clip[r] = m(r, 0) * p.x + m(r, 1) * p.y + m(r, 2) * p.z + m(r, 3);
    // At or behind the camera plane the division below would blow up or mirror the point, so such
    // points are reported as unseen.
    if (clip[3] <= 1e-6f) return false;
    const float nx = clip[0] / clip[3], ny = clip[1] / clip[3];
    // Maps -1..1 to the rectangle with y flipped: in an 800 by 600 rectangle at the origin, (0.5,
    // 0.5) lands on (600, 150).
    out = ImVec2(rect.x + (nx * 0.5f + 0.5f) * rect.w, rect.y + (0.5f - ny * 0.5f) * rect.h);
    return true;
  }
  // The view ray through a screen point (direction not normalised).
  void Ray(const ImVec2& point, Vector3f& from, Vector3f& direction) const {
    const float nx = rect.w > 0.0f ? (point.x - rect.x) / rect.w * 2.0f - 1.0f : 0.0f;
    const float ny = rect.h > 0.0f ? 1.0f - (point.y - rect.y) / rect.h * 2.0f : 0.0f;
    // Takes a point of the clip cube back to world space. The ray then runs from the near plane (z
    // = -1) to the far plane (z = 1), which serves perspective and orthographic views alike.
    auto unproject = [&](float z) {
      float v[4];
      for (int r = 0; r < 4; ++r) v[r] = inverse(r, 0) * nx + inverse(r, 1) * ny + inverse(r, 2) * z + inverse(r, 3);
      const float w = v[3] != 0.0f ? v[3] : 1.0f;
      return Vector3f{v[0] / w, v[1] / w, v[2] / w};
    };
    from = unproject(-1.0f);
    direction = unproject(1.0f) - from;
  }
};

Scene MakeScene(const float* view, const float* projection, const float* matrix, const Rect& rect, bool ortho) {
  Scene s;
  s.rect = rect;
  const Matrix4x4 v = ToEngine(view), p = ToEngine(projection), m = ToEngine(matrix);
  Matrix4x4::Multiply(s.viewProjection, p, v);
  Matrix4x4::Inverse(s.viewProjection, s.inverse);
  s.origin = Vector3f{m(0, 3), m(1, 3), m(2, 3)};
  for (int i = 0; i < 3; ++i) {
    // The columns are the object's own axes with scale removed, so handles follow its rotation but
    // keep their length.
    s.axes[i] = Unit(Vector3f{m(0, i), m(1, i), m(2, i)});
    // A column of zero length has no direction; the matching world axis stands in so that the
    // handle can still be drawn and grabbed.
    if (Dot(s.axes[i], s.axes[i]) == 0.0f) s.axes[i] = Vector3f{i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f};
  }
  // A constant size on screen: world units per pixel at the object's depth.
  float w = 1.0f;
  if (!ortho) {
    const Matrix4x4& vp = s.viewProjection;
    w = vp(3, 0) * s.origin.x + vp(3, 1) * s.origin.y + vp(3, 2) * s.origin.z + vp(3, 3);
    // The absolute value and the floor keep the handle length positive when the object is at or
    // behind the camera.
    w = std::max(std::fabs(w), 1e-3f);
  }
  const float focal = std::fabs(p(1, 1)) > 1e-6f ? std::fabs(p(1, 1)) : 1.0f;
  const float pixels = std::max(40.0f, 0.15f * rect.h);
  // The handle spans 15 percent of the view height, but at least 40 pixels. At height 800 that is
  // 120 pixels; with w = 10 and focal 1 the length is 120 * 2 * 10 / 800 = 3 world units.
  s.length = rect.h > 0.0f ? pixels * 2.0f * w / (focal * rect.h) : 1.0f;
  return s;
}

float SegmentDistance(const ImVec2& p, const ImVec2& a, const ImVec2& b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  float t = len2 > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
  // Clamping measures to the nearer end when the point lies past the segment: from (13, 4) to the
  // segment (0, 0)-(10, 0), t falls from 1.3 to 1 and the distance is 5.
  t = std::clamp(t, 0.0f, 1.0f);
  const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// The ring about axis i, as world points.
Vector3f RingPoint(const Scene& s, int i, int k) {
  // The other two axes, taken cyclically, span the ring's plane. Point 0 lies on the first, point
  // 12 of 48, a quarter turn on, lies on the second.
  const Vector3f& u = s.axes[(i + 1) % 3];
  const Vector3f& v = s.axes[(i + 2) % 3];
  const float t = 6.2831853f * static_cast<float>(k) / static_cast<float>(kRingPoints);
  return s.origin + (u * std::cos(t) + v * std::sin(t)) * s.length;
}

// Screen distance from the point to handle i, FLT_MAX where it is not seen.
float HandleDistance(const Scene& s, Operation op, int i, const ImVec2& point) {
  float best = FLT_MAX;
  if (op == ROTATE) {
    ImVec2 previous;
    bool havePrevious = s.Project(RingPoint(s, i, 0), previous);
    // Runs through kRingPoints inclusive: that last point coincides with point 0 and closes the
    // ring. A segment with an unseen end is skipped.
    for (int k = 1; k <= kRingPoints; ++k) {
      ImVec2 next;
      const bool haveNext = s.Project(RingPoint(s, i, k), next);
      if (havePrevious && haveNext) best = std::min(best, SegmentDistance(point, previous, next));
      previous = next;
      havePrevious = haveNext;
    }
    return best;
  }
  ImVec2 a, b;
  if (!s.Project(s.origin + s.axes[i] * (s.length * kArrowStart), a) || !s.Project(s.origin + s.axes[i] * s.length, b))
    return best;
  return SegmentDistance(point, a, b);
}

// Returns 1 to 3 for the nearest handle within kHitPixels, or 0. On equal distances the later axis
// wins.
int Hit(const Scene& s, Operation op, const ImVec2& point) {
  int handle = 0;
  float best = kHitPixels;
  for (int i = 0; i < 3; ++i) {
    const float d = HandleDistance(s, op, i, point);
    if (d <= best) {
      best = d;
      handle = i + 1;
    }
  }
  return handle;
}

// Parameter along the line origin + t axis closest to the ray; false when
// they run parallel.
bool AxisParameter(const Vector3f& origin, const Vector3f& axis, const Vector3f& from, const Vector3f& direction,
                   float& t) {
  const Vector3f w0 = origin - from;
  const float a = Dot(axis, axis), b = Dot(axis, direction), c = Dot(direction, direction);
  const float d = Dot(axis, w0), e = Dot(direction, w0);
  const float denom = a * c - b * b;
  // The denominator shrinks with the squared sine of the angle between the lines. Scaling the
  // limit by a * c makes the test independent of the vectors' lengths.
  if (std::fabs(denom) <= 1e-6f * a * c) return false;
  // For the x axis through the origin and a ray from (3, 0, 5) along -z, b = 0, c = 1 and d = -3,
  // so t = 3, the x at which the ray passes.
  t = (b * e - c * d) / denom;
  return true;
}

// Where the ray meets the plane through origin with the normal, relative to
// origin; false when it runs along the plane.
bool PlaneVector(const Vector3f& origin, const Vector3f& normal, const Vector3f& from, const Vector3f& direction,
                 Vector3f& v) {
  const float along = Dot(direction, normal);
  if (std::fabs(along) < 1e-6f) return false;
  const float s = Dot(origin - from, normal) / along;
  v = from + direction * s - origin;
  // A hit exactly on the origin gives no direction to measure an angle from, so it counts as a
  // failure too.
  return Dot(v, v) > 0.0f;
}

void Draw(const Scene& s, Operation op, int highlighted) {
  ImDrawList* list = S().drawList ? S().drawList : ImGui::GetWindowDrawList();
  if (!list) return;
  list->PushClipRect(ImVec2(s.rect.x, s.rect.y), ImVec2(s.rect.x + s.rect.w, s.rect.y + s.rect.h), true);
  for (int i = 0; i < 3; ++i) {
    const ImU32 colour = highlighted == i + 1 ? kHighlight : kAxisColours[i];
    if (op == ROTATE) {
      ImVec2 points[kRingPoints];
      int n = 0;
      for (int k = 0; k < kRingPoints; ++k)
        if (s.Project(RingPoint(s, i, k), points[n])) ++n;
      // A ring is drawn only when every point projects, since dropping points would join the rest
      // by a false chord.
      if (n == kRingPoints) list->AddPolyline(points, n, colour, ImDrawFlags_Closed, 2.5f);
      continue;
    }
    ImVec2 a, b;
    if (!s.Project(s.origin + s.axes[i] * (s.length * kArrowStart), a) || !s.Project(s.origin + s.axes[i] * s.length, b))
      continue;
    list->AddLine(a, b, colour, 3.0f);
    if (op == SCALE) {
      list->AddRectFilled(ImVec2(b.x - 5.0f, b.y - 5.0f), ImVec2(b.x + 5.0f, b.y + 5.0f), colour);
    } else {
      float dx = b.x - a.x, dy = b.y - a.y;
      const float l = std::sqrt(dx * dx + dy * dy);
      // An axis seen end on has no screen direction, so its arrowhead is left out rather than
      // divided by zero.
      if (l <= 0.0f) continue;
      dx /= l;
      dy /= l;
      const ImVec2 tip(b.x + dx * 12.0f, b.y + dy * 12.0f);
      list->AddTriangleFilled(tip, ImVec2(b.x - dy * 6.0f, b.y + dx * 6.0f), ImVec2(b.x + dy * 6.0f, b.y - dx * 6.0f),
                              colour);
    }
  }
  ImVec2 centre;
  if (s.Project(s.origin, centre)) list->AddCircleFilled(centre, 4.0f, IM_COL32(240, 240, 240, 255));
  list->PopClipRect();
}

}  // namespace

// Writes column by column, so the translation lands in elements 12, 13 and 14. ToEngine is the
// exact inverse.
void FromEngine(const Matrix4x4& m, float* out) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[4 * c + r] = m(r, c);
}

Matrix4x4 ToEngine(const float* g) {
  Matrix4x4 m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m(r, c) = g[4 * c + r];
  return m;
}

void BeginFrame() {
  State& st = S();
  st.over = false;
  st.drawList = nullptr;
  // A drag whose object was not passed to Manipulate in the previous frame is dropped, for
  // instance after its window closed. The flag is then cleared for the new frame.
  if (!st.drawnThisFrame) st.active = 0;
  st.drawnThisFrame = false;
}

void SetOrthographic(bool orthographic) { S().orthographic = orthographic; }
void SetRect(float x, float y, float width, float height) { S().rect = Rect{x, y, width, height}; }
void SetDrawlist(ImDrawList* drawList) { S().drawList = drawList; }
void Enable(bool enable) {
  S().enabled = enable;
  if (!enable) S().active = 0;
}
bool IsUsing() { return S().active != 0; }
bool IsOver() { return S().over; }

// Tells which handle lies under a point, using the current rectangle and projection kind, without
// touching the drag.
int HandleAt(const float* view, const float* projection, Operation operation, const float* matrix,
             const ImVec2& point) {
  const Scene s = MakeScene(view, projection, matrix, S().rect, S().orthographic);
  return Hit(s, operation, point);
}

// Returns true when the drag changed the matrix, which is updated in place; with no drag running,
// it is left untouched. Call it inside an ImGui window, with that window's ID stack telling
// objects apart.
bool Manipulate(const float* view, const float* projection, Operation operation, Mode mode, float* matrix) {
  (void)mode;
  State& st = S();
  if (!st.enabled || st.rect.w <= 0.0f || st.rect.h <= 0.0f) return false;
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImGuiID id = ImGui::GetID("##gizmo");
  // Another object, or another operation: the old drag is over.
  if (st.active && (st.id != id || st.operation != operation)) {
    if (g.ActiveId == st.id) ImGui::ClearActiveID();
    st.active = 0;
  }
  st.drawnThisFrame = true;
  const Scene s = MakeScene(view, projection, matrix, st.rect, st.orthographic);
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  const bool inRect = mouse.x >= st.rect.x && mouse.y >= st.rect.y && mouse.x < st.rect.x + st.rect.w &&
                      mouse.y < st.rect.y + st.rect.h;

  bool changed = false;
  if (st.active) {
    if (!ImGui::IsMouseDown(0)) {
      st.active = 0;
      if (g.ActiveId == id) ImGui::ClearActiveID();
    } else {
      // ImGui drops an active ID that is not renewed during a frame, so this keeps the mouse with
      // the gizmo while the button is held.
      ImGui::KeepAliveID(id);
      Vector3f from, direction;
      s.Ray(mouse, from, direction);
      Matrix4x4 m = st.start;
      const int i = st.active - 1;
      if (operation == ROTATE) {
        Vector3f v;
        if (PlaneVector(st.origin, st.axis, from, direction, v)) {
          // The signed angle about the axis from the grabbed direction to the present one. From
          // (1, 0, 0) to (0, 2, 0) about z, atan2(2, 0) gives 90 degrees; the lengths do not
          // matter.
          const float radians = std::atan2(Dot(st.axis, Cross(st.startVector, v)), Dot(st.startVector, v));
          const Matrix4x4 turn = MakeRotation(radians * 180.0f / 3.1415927f, st.axis);
          Matrix4x4 upper = st.start;
          // With the translation removed, the turn acts about the object's own origin; the saved
          // position is put back afterwards.
          upper(0, 3) = upper(1, 3) = upper(2, 3) = 0.0f;
          Matrix4x4::Multiply(m, turn, upper);
          for (int r = 0; r < 3; ++r) m(r, 3) = st.start(r, 3);
        }
      } else {
        float t = 0.0f;
        if (AxisParameter(st.origin, st.axis, from, direction, t)) {
          if (operation == TRANSLATE) {
            // Moves by the difference from the grab point, so the object does not jump to the
            // pointer when the drag starts.
            const Vector3f to = st.origin + st.axis * (t - st.startParam);
            m(0, 3) = to.x;
            m(1, 3) = to.y;
            m(2, 3) = to.z;
          } else if (std::fabs(st.startParam) > 1e-6f) {
            // Grabbed at 2 and dragged to 3, the axis grows by 1.5. Dragging past the origin makes
            // the factor negative and mirrors the axis.
            const float factor = t / st.startParam;
            for (int r = 0; r < 3; ++r) m(r, i) = st.start(r, i) * factor;
          }
        }
      }
      float out[16];
      FromEngine(m, out);
      for (int k = 0; k < 16; ++k) {
        if (out[k] != matrix[k]) changed = true;
        matrix[k] = out[k];
      }
    }
  }

  int hovered = 0;
  if (!st.active && inRect && ImGui::IsWindowHovered()) hovered = Hit(s, operation, mouse);
  st.over = st.active != 0 || hovered != 0;
  if (hovered) {
    // The window neither takes the click to move nor to focus itself.
    ImGui::SetHoveredID(id);
    if (ImGui::IsMouseClicked(0)) {
      Vector3f from, direction;
      s.Ray(mouse, from, direction);
      st.start = ToEngine(matrix);
      st.origin = s.origin;
      st.axis = s.axes[hovered - 1];
      st.operation = operation;
      bool ok = true;
      if (operation == ROTATE) {
        ok = PlaneVector(st.origin, st.axis, from, direction, st.startVector);
      } else {
        ok = AxisParameter(st.origin, st.axis, from, direction, st.startParam);
      }
      // If the ray gave no usable start value, no drag begins and the click leaves the matrix as
      // it was.
      if (ok) {
        st.active = hovered;
        st.id = id;
        ImGui::SetActiveID(id, window);
      }
    }
  }
  // Uses the scene built before this frame's change, so during a drag the handles follow the
  // object one frame later.
  Draw(s, operation, st.active ? st.active : hovered);
  return changed;
}

void DecomposeMatrixToComponents(const float* matrix, float* translation, float* rotation, float* scale) {
  const Matrix4x4 m = ToEngine(matrix);
  double r[3][3];
  for (int c = 0; c < 3; ++c) {
    const double x = m(0, c), y = m(1, c), z = m(2, c);
    const double length = std::sqrt(x * x + y * y + z * z);
    scale[c] = static_cast<float>(length);
    // Dividing by the length leaves pure rotation. A column of zero length becomes the identity's
    // column, which avoids dividing by zero.
    for (int row = 0; row < 3; ++row) r[row][c] = length > 0.0 ? m(row, c) / length : (row == c ? 1.0 : 0.0);
  }
  // R = Rz Ry Rx: R20 = -sin y, R21 = cos y sin x, R22 = cos y cos x,
  // R10 = sin z cos y, R00 = cos z cos y.
  const double cy = std::sqrt(r[0][0] * r[0][0] + r[1][0] * r[1][0]);
  double x, y, z;
  y = std::atan2(-r[2][0], cy);
  if (cy > 0.0) {
    x = std::atan2(r[2][1], r[2][2]);
    z = std::atan2(r[1][0], r[0][0]);
  } else {
    // Exactly at y = +-90: only x - z (or x + z) is known; z is taken as 0.
    z = 0.0;
    // With z taken as 0 the middle row is (0, cos x, -sin x), from which x is read.
    x = std::atan2(-r[1][2], r[1][1]);
  }
  const double toDegrees = 180.0 / 3.1415927f;
  rotation[0] = static_cast<float>(x * toDegrees);
  rotation[1] = static_cast<float>(y * toDegrees);
  rotation[2] = static_cast<float>(z * toDegrees);
  for (int i = 0; i < 3; ++i) translation[i] = m(i, 3);
}

void RecomposeMatrixFromComponents(const float* translation, const float* rotation, const float* scale,
                                   float* matrix) {
  float s[3];
  // A scale of almost zero becomes 0.001, because a collapsed column would lose its direction and
  // the rotation could not be read back from the matrix.
  for (int i = 0; i < 3; ++i) s[i] = std::fabs(scale[i]) < FLT_EPSILON ? 0.001f : scale[i];
  const Matrix4x4 rx = MakeRotation(rotation[0], Vector3f{1, 0, 0});
  const Matrix4x4 ry = MakeRotation(rotation[1], Vector3f{0, 1, 0});
  const Matrix4x4 rz = MakeRotation(rotation[2], Vector3f{0, 0, 1});
  Matrix4x4 turn, m;
  // Builds Rz Ry Rx, the order DecomposeMatrixToComponents assumes; changing one without the other
  // would alter the angles on a round trip. The final product scales first, then turns, then
  // moves.
  Matrix4x4::Multiply(turn, rz, ry);
  Matrix4x4::Multiply(turn, turn, rx);
  Matrix4x4::Multiply(m, Matrix4x4::Translation(translation[0], translation[1], translation[2]), turn);
  Matrix4x4::Multiply(m, m, Matrix4x4::Scale(s[0], s[1], s[2]));
  FromEngine(m, matrix);
}

}  // namespace gizmo
