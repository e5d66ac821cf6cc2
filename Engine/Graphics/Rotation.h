#pragma once
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector.h"

// The two rotation-matrix builders shared by transforms, cameras, lights and
// physics. Both give matrices for column vectors (p' = m x p).

// The turn by `degrees` about one coordinate axis: 'X'/'x', 'Y'/'y' or
// 'Z'/'z'; any other letter gives the identity. Pi is taken as 3.142 here, so
// a quarter turn is not exact (cos of 3.142 / 2 is not 0). `copy` receives
// the same matrix.
void MakeAxisRotation(Matrix4x4& m, Matrix4x4& copy, float degrees, char axis);

// The right-handed turn by `degrees` about `axis`, which is normalised in
// place first (a zero axis stays (0, 0, 0) and gives cos(angle) on the
// diagonal and zeros elsewhere in the upper 3 x 3).
void MakeRotation(Matrix4x4& m, float degrees, Vector3f& axis);

// The same for an axis passed by value.
Matrix4x4 MakeRotation(float degrees, Vector3f axis);

// R x (v, 1), keeping x, y and z: how the light directions are turned.
Vector3f RotatePoint(const Matrix4x4& r, const Vector3f& v);
