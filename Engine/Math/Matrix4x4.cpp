/*
 * Builds, multiplies, inverts and applies 4x4 transforms, and reads angles back out of rotations
 * and direction pairs. The builders start from a default matrix, which is the identity, and write
 * only the elements that differ. Determinant and Inverse share one cofactor routine, while LookAt
 * combines a rotation and a translation through Multiply. Both angle functions work in radians and
 * convert to degrees as the last conversion step.
 */
#include "Engine/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>

Matrix4x4 Matrix4x4::Translation(float x, float y, float z) {
  Matrix4x4 r;
  r(0, 3) = x;
  r(1, 3) = y;
  r(2, 3) = z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(float x, float y, float z) {
  Matrix4x4 r;
  r(0, 0) = x;
  r(1, 1) = y;
  r(2, 2) = z;
  return r;
}

// Each element is row i of A times column j of B. Translation(1, 0, 0) x Scale(2, 2, 2) therefore
// takes the point (1, 0, 0) to (3, 0, 0): scaled to 2 first, then moved by 1.
void Matrix4x4::Multiply(Matrix4x4& result, const Matrix4x4& A, const Matrix4x4& B) {
  Matrix4x4 t;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      t(i, j) = A(i, 0) * B(0, j) + A(i, 1) * B(1, j) + A(i, 2) * B(2, j) + A(i, 3) * B(3, j);
    }
  }
  result = t;
}

Matrix4x4 operator*(const Matrix4x4& A, const Matrix4x4& B) {
  Matrix4x4 r;
  Matrix4x4::Multiply(r, A, B);
  return r;
}

namespace {
// The 16 cofactors of M, in the layout of M (not transposed).
void Cofactors(const float* m, float* c) {
  // Each entry is the determinant of the 3x3 block left after striking out its row and column,
  // with the sign flipped where row + column is odd. c[1], for example, uses rows 1 to 3 and
  // columns 0, 2 and 3, negated.
  c[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
         m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  c[1] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
         m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  c[2] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
         m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  c[3] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
         m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  c[4] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
         m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  c[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
         m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  c[6] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
         m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  c[7] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
         m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  c[8] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
         m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  c[9] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
         m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  c[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
          m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  c[11] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
          m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  c[12] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
          m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  c[13] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
          m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  c[14] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
          m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  c[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
          m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
}
}  // namespace

float Matrix4x4::Determinant(const Matrix4x4& M) {
  float c[16];
  Cofactors(M.m, c);
  // Expansion along the first row.
  return M.m[0] * c[0] + M.m[1] * c[1] + M.m[2] * c[2] + M.m[3] * c[3];
}

// Divides the adjugate by the determinant. For Scale(2, 4, 5) the determinant is 40 and c[0] is 4
// * 5 * 1 = 20, so the first element becomes 20 / 40 = 0.5. M is not read again once the cofactors
// exist, so result may be the same object as M.
void Matrix4x4::Inverse(const Matrix4x4& M, Matrix4x4& result) {
  float c[16];
  Cofactors(M.m, c);
  const float d = M.m[0] * c[0] + M.m[1] * c[1] + M.m[2] * c[2] + M.m[3] * c[3];
  // The caller gets no signal that the inversion failed. Only an exact zero is caught; a tiny
  // determinant still goes through the division and can give huge elements.
  if (d == 0.0f) {
    result = M;
    return;
  }
  const float inv = 1.0f / d;
  Matrix4x4 t;
  // Adjugate = transposed cofactor matrix.
  for (int r = 0; r < 4; ++r) {
    for (int col = 0; col < 4; ++col) t.m[4 * r + col] = c[4 * col + r] * inv;
  }
  result = t;
}

// Takes the point's fourth coordinate as 1, which is what adds the last column. The bottom row is
// ignored and nothing is divided by w, so the result is complete only for affine matrices.
Vector3f Matrix4x4::TransformPoint(const Vector3f& p) const {
  const Matrix4x4& M = *this;
  return {M(0, 0) * p.x + M(0, 1) * p.y + M(0, 2) * p.z + M(0, 3),
          M(1, 0) * p.x + M(1, 1) * p.y + M(1, 2) * p.z + M(1, 3),
          M(2, 0) * p.x + M(2, 1) * p.y + M(2, 2) * p.z + M(2, 3)};
}

// Leaves out the last column, so translation has no effect. Scale still does: a unit direction can
// come back with another length.
Vector3f Matrix4x4::TransformDirection(const Vector3f& d) const {
  const Matrix4x4& M = *this;
  return {M(0, 0) * d.x + M(0, 1) * d.y + M(0, 2) * d.z,
          M(1, 0) * d.x + M(1, 1) * d.y + M(1, 2) * d.z,
          M(2, 0) * d.x + M(2, 1) * d.y + M(2, 2) * d.z};
}

Matrix4x4 Matrix4x4::Transposed() const {
  Matrix4x4 t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t.m[4 * r + c] = m[4 * c + r];
  return t;
}

// Exact comparison without tolerance: matrices that differ only by rounding are unequal, and one
// holding a NaN is unequal even to itself.
bool Matrix4x4::operator==(const Matrix4x4& o) const {
  for (int i = 0; i < 16; ++i)
    if (m[i] != o.m[i]) return false;
  return true;
}

// F points from the target back to the eye, so what the camera sees has negative z in view space.
// With eye (0, 0, 5), target at the origin and up (0, 1, 0), F is (0, 0, 1), S is (1, 0, 0) and U
// is (0, 1, 0); the target lands at (0, 0, -5). If eye equals target, or up is zero, the cross
// products vanish and the rotation rows with them.
void LookAt(Matrix4x4& result, const Vector3f& eye, const Vector3f& target, const Vector3f& up) {
  Vector3f F = (eye - target).Normalize();
  Vector3f S = up.Cross(F).Normalize();
  Vector3f U = F.Cross(S);
  Matrix4x4 R;
  R(0, 0) = S.x; R(0, 1) = S.y; R(0, 2) = S.z; R(0, 3) = 0;
  R(1, 0) = U.x; R(1, 1) = U.y; R(1, 2) = U.z; R(1, 3) = 0;
  R(2, 0) = F.x; R(2, 1) = F.y; R(2, 2) = F.z; R(2, 3) = 0;
  R(3, 0) = 0;   R(3, 1) = 0;   R(3, 2) = 0;   R(3, 3) = 1;
  Matrix4x4 T = Matrix4x4::Translation(-eye.x, -eye.y, -eye.z);
  // T must apply first: it brings the eye to the origin, about which R then turns the world.
  Matrix4x4::Multiply(result, R, T);
}

namespace {
float RadiansToDegrees(float radians) {
  return static_cast<float>(static_cast<double>(radians * 180.0f) / 3.1415926535);
}
}  // namespace

// In Rz x Ry x Rx the element (2, 0) is -sin y, which gives y directly. The other two angles come
// from element pairs that share the factor cos y.
Vector3f MatrixToEulerDegrees(const Matrix4x4& M) {
  float x, y, z;
  // Rounding can push a rotation's element slightly outside [-1, 1], where
  // asin would give NaN.
  const float m20 = std::clamp(M(2, 0), -1.0f, 1.0f);
  if (m20 != -1.0f && m20 != 1.0f) {
    y = -std::asin(m20);
    // y lies within [-90, 90] degrees, so its cosine is not negative and the division keeps the
    // signs atan2 needs to choose the quadrant.
    const float k = std::cos(y);
    x = std::atan2(M(2, 1) / k, M(2, 2) / k);
    z = std::atan2(M(1, 0) / k, M(0, 0) / k);
  } else if (m20 == -1.0f) {
    // At y = 90 degrees the x and z turns share an axis and only x - z can be recovered. Fixing z
    // at 0 puts that whole difference into x.
    z = 0.0f;
    y = 1.5707964f;
    x = std::atan2(M(0, 1), M(0, 2));
  } else {
    // At y = -90 degrees the matrix holds only the sum x + z, which x receives whole.
    z = 0.0f;
    y = -1.5707964f;
    x = std::atan2(-M(0, 1), -M(0, 2));
  }
  return {RadiansToDegrees(x), RadiansToDegrees(y), RadiansToDegrees(z)};
}

float YawBetween(Vector2f a, Vector2f b) {
  const float la = a.Length();
  const float lb = b.Length();
  if (la == 0.0f || lb == 0.0f) return 0.0f;
  a = a / la;
  b = b / lb;
  // Cross and dot are the sine and cosine of the signed angle. From (1, 0) to (0, -1) they are -1
  // and 0, giving -90 degrees, which becomes 270 below.
  const float cross = a.x * b.y - a.y * b.x;
  const float dot = a.x * b.x + a.y * b.y;
  const float r = std::atan2(cross, dot);
  float degrees = RadiansToDegrees(r);
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees;
}
