#pragma once
// The scene view's manipulator: three axis arrows (translate), three rings
// (rotate) or three scale handles, drawn with an ImGui draw list into a
// screen rectangle, hit-tested in screen space and dragged along the view
// ray. It works in the object's local frame.
//
// Matrices here are 16 floats in column order (column j at [4j, 4j + 3]):
// the engine's row-major Matrix4x4 transposed. A world matrix is
// T x Rz x Ry x Rx x S, angles in degrees, as c_Transform builds it.
#include "Engine/Math/Matrix4x4.h"

struct ImDrawList;
struct ImVec2;

namespace gizmo {

// The engine's matrix in the gizmo's column order, and back.
void FromEngine(const Matrix4x4& m, float* out);
Matrix4x4 ToEngine(const float* g);

enum Operation { TRANSLATE = 0, ROTATE = 1, SCALE = 2 };
enum Mode { LOCAL = 0, WORLD = 1 };

// Once per interface frame, after ImGui::NewFrame: forgets last frame's
// hover, the draw list and a drag whose manipulator was not drawn since.
void BeginFrame();
void SetOrthographic(bool orthographic);
// The screen rectangle the view's projection maps onto, in pixels.
void SetRect(float x, float y, float width, float height);
// Null draws into the current window's list.
void SetDrawlist(ImDrawList* drawList = nullptr);
// A disabled manipulator is neither drawn nor hit-tested.
void Enable(bool enable);

// Draws the handles of the operation around `matrix` and, while one is
// dragged with the left button, edits `matrix` in place. `mode` is accepted
// for the caller's sake; the handles always follow the object's own axes.
// True when the matrix changed. The drag belongs to the interface's
// current id scope: a manipulator drawn under another id ends it.
bool Manipulate(const float* view, const float* projection, Operation operation, Mode mode, float* matrix);
// A handle is being dragged.
bool IsUsing();
// The pointer is over a handle of the operation drawn last.
bool IsOver();

// Translation, angles about x, y and z in degrees and scale of a matrix of
// the form T x Rz x Ry x Rx x S (positive scales); with y at +-90 degrees
// the turn about z is folded into x.
void DecomposeMatrixToComponents(const float* matrix, float* translation, float* rotation, float* scale);
// The matrix T x Rz x Ry x Rx x S built with the engine's own rotation
// matrices, so it equals the world matrix of a root transform holding the
// same parts. A scale whose magnitude is below the float epsilon is 0.001.
void RecomposeMatrixFromComponents(const float* translation, const float* rotation, const float* scale,
                                   float* matrix);

// Which handle lies under a screen point, for the operation, the camera
// and the object (the hit test Manipulate uses): 0 none, 1 to 3 the x, y or
// z handle.
int HandleAt(const float* view, const float* projection, Operation operation, const float* matrix,
             const ImVec2& point);

}  // namespace gizmo
