/*
 * Builds rotation matrices from angles in degrees, starting from the identity and overwriting the
 * entries that turn, so the fourth row and column stay those of the identity.
 */
#include "Engine/Graphics/Rotation.h"

#include <cmath>

void MakeAxisRotation(Matrix4x4& m, Matrix4x4& copy, float degrees, char axis) {
  m = Matrix4x4::Identity();
  const float a = degrees / 180.0f * 3.142f;
  const float c = std::cos(a);
  const float s = std::sin(a);
  switch (axis) {
    case 'X':
    case 'x':
      m(1, 1) = c;
      m(1, 2) = -s;
      m(2, 1) = s;
      m(2, 2) = c;
      break;
    case 'Y':
    case 'y':
      m(0, 0) = c;
      m(0, 2) = -s;
      m(2, 0) = s;
      m(2, 2) = c;
      break;
    case 'Z':
    case 'z':
      m(0, 0) = c;
      m(0, 1) = -s;
      m(1, 0) = s;
      m(1, 1) = c;
      break;
    default:
      break;
  }
  copy = m;
}

void MakeRotation(Matrix4x4& m, float degrees, Vector3f& axis) {
  const float a = degrees * 3.1415927f / 180.0f;
  // The formula below holds for an axis of length 1, so this must come before x, y and z are read.
  axis.Normalize();
  const float c = std::cos(a);
  const float s = std::sin(a);
  const float k = 1.0f - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  m = Matrix4x4::Identity();
  // A quarter turn about (0, 0, 1) has c near 0 and s and k near 1: m(0, 1) becomes -1 and m(1, 0)
  // becomes 1, which takes (1, 0, 0) to (0, 1, 0).
  m(0, 0) = x * x * k + c;
  m(0, 1) = x * y * k - z * s;
  m(0, 2) = x * z * k + y * s;
  m(1, 0) = x * y * k + z * s;
  m(1, 1) = y * y * k + c;
  m(1, 2) = y * z * k - x * s;
  m(2, 0) = x * z * k - y * s;
  m(2, 1) = y * z * k + x * s;
  m(2, 2) = z * z * k + c;
}

Matrix4x4 MakeRotation(float degrees, Vector3f axis) {
  Matrix4x4 m;
  MakeRotation(m, degrees, axis);
  return m;
}

Vector3f RotatePoint(const Matrix4x4& r, const Vector3f& v) { return r.TransformPoint(v); }
