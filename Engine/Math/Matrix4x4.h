#pragma once
#include "Engine/Math/Vector.h"

// 4x4 float matrix stored row by row: element (r, c) lives at m[4r + c].
// Points are column vectors (p' = M x p), so in A x B the matrix B applies
// first and a translation sits in the last column. Uploads to OpenGL send the
// matrix transposed.
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0,
                 0, 1, 0, 0,
                 0, 0, 1, 0,
                 0, 0, 0, 1};

  float& operator()(int r, int c) { return m[4 * r + c]; }
  float operator()(int r, int c) const { return m[4 * r + c]; }

  static Matrix4x4 Identity() { return Matrix4x4{}; }
  static Matrix4x4 Translation(float x, float y, float z);
  static Matrix4x4 Scale(float x, float y, float z);

  // result = A x B. Computed into a temporary, so result may be A or B.
  static void Multiply(Matrix4x4& result, const Matrix4x4& A, const Matrix4x4& B);
  // Full cofactor expansion in floats.
  static float Determinant(const Matrix4x4& M);
  // result = inverse of M, or a copy of M when the determinant is exactly 0
  // (a NaN determinant goes on to the adjugate).
  static void Inverse(const Matrix4x4& M, Matrix4x4& result);

  Vector3f TransformPoint(const Vector3f& p) const;
  Vector3f TransformDirection(const Vector3f& d) const;
  Matrix4x4 Transposed() const;

  bool operator==(const Matrix4x4& o) const;
  bool operator!=(const Matrix4x4& o) const { return !(*this == o); }
};

Matrix4x4 operator*(const Matrix4x4& A, const Matrix4x4& B);

// Right-handed view matrix: the camera looks along -(eye - target).
void LookAt(Matrix4x4& result, const Vector3f& eye, const Vector3f& target, const Vector3f& up);

// Angles (x, y, z) in degrees of a rotation matrix of the form Rz x Ry x Rx.
Vector3f MatrixToEulerDegrees(const Matrix4x4& M);

// Angle in degrees in [0, 360) that turns direction a onto b, counter-clockwise
// positive. A zero-length direction gives 0.
float YawBetween(Vector2f a, Vector2f b);
