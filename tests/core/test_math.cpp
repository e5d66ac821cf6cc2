/*
 * Checks the matrix, angle and vector functions against values worked out by hand. Matrices are
 * indexed (row, column) and act on column vectors, so in a product the right-hand factor applies
 * first. The rotation helpers build their matrices element by element, independently of the code
 * under test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Math/Matrix4x4.h"

namespace {
// Only the elements that differ from the identity are written, since a new Matrix4x4 starts as the
// identity.
Matrix4x4 RotX(float deg) {
  const float r = deg * 3.14159265358979f / 180.0f;
  Matrix4x4 m;
  m(1, 1) = std::cos(r); m(1, 2) = -std::sin(r);
  m(2, 1) = std::sin(r); m(2, 2) = std::cos(r);
  return m;
}
// The minus sign sits at (2, 0) here, so 90 degrees puts -1 there, the element the Euler tests
// push past its limit.
Matrix4x4 RotY(float deg) {
  const float r = deg * 3.14159265358979f / 180.0f;
  Matrix4x4 m;
  m(0, 0) = std::cos(r); m(0, 2) = std::sin(r);
  m(2, 0) = -std::sin(r); m(2, 2) = std::cos(r);
  return m;
}
Matrix4x4 RotZ(float deg) {
  const float r = deg * 3.14159265358979f / 180.0f;
  Matrix4x4 m;
  m(0, 0) = std::cos(r); m(0, 1) = -std::sin(r);
  m(1, 0) = std::sin(r); m(1, 1) = std::cos(r);
  return m;
}
void ExpectNear(const Matrix4x4& a, const Matrix4x4& b, float eps) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}
}  // namespace

TEST(Math, IdentityAndProduct) {
  Matrix4x4 id;
  Matrix4x4 t = Matrix4x4::Translation(1, 2, 3);
  EXPECT_EQ(id * t, t);
  EXPECT_EQ(t * id, t);
  // The scale applies first.
  Matrix4x4 ts = t * Matrix4x4::Scale(2, 2, 2);
  // (1, 1, 1) doubles to (2, 2, 2) and then moves to (3, 4, 5); the other order would give (4, 6,
  // 8).
  EXPECT_EQ(ts.TransformPoint({1, 1, 1}), Vector3f(3, 4, 5));
}

TEST(Math, ProductIntoAnOperand) {
  Matrix4x4 a = RotZ(30) * Matrix4x4::Translation(1, 2, 3);
  Matrix4x4 b = RotX(40);
  const Matrix4x4 expected = a * b;
  // The result is also the left operand, so writing elements straight into it would spoil values
  // still to be read. The same goes for the right operand below.
  Matrix4x4::Multiply(a, a, b);
  EXPECT_EQ(a, expected);
  Matrix4x4 c = RotY(10);
  const Matrix4x4 expected2 = b * c;
  Matrix4x4::Multiply(c, b, c);
  EXPECT_EQ(c, expected2);
}

TEST(Math, Inverse) {
  Matrix4x4 r;
  Matrix4x4 zeroRow = Matrix4x4::Translation(4, 5, 6);
  // A row of zeros makes the determinant zero; with no inverse to give, the function hands back
  // its input.
  zeroRow(1, 0) = zeroRow(1, 1) = zeroRow(1, 2) = zeroRow(1, 3) = 0;
  Matrix4x4::Inverse(zeroRow, r);
  EXPECT_EQ(r, zeroRow);

  Matrix4x4::Inverse(Matrix4x4::Translation(1, 2, 3), r);
  EXPECT_EQ(r, Matrix4x4::Translation(-1, -2, -3));

  Matrix4x4 m = Matrix4x4::Translation(3, -2, 7) * RotZ(25) * RotY(-60) * RotX(10) * Matrix4x4::Scale(2, 3, 0.5f);
  Matrix4x4::Inverse(m, r);
  ExpectNear(m * r, Matrix4x4(), 1e-5f);
  EXPECT_NEAR(Matrix4x4::Determinant(Matrix4x4::Scale(2, 3, 4)), 24.0f, 1e-6f);
}

TEST(Math, LookAt) {
  Matrix4x4 v;
  // From z = 5 towards the origin with y up no turn is needed, so the view is a pure shift and the
  // target lands at z = -5: the view looks along -z.
  LookAt(v, {0, 0, 5}, {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(v, Matrix4x4::Translation(0, 0, -5));
  EXPECT_EQ(v.TransformPoint({0, 0, 0}), Vector3f(0, 0, -5));
}

TEST(Math, EulerAngles) {
  struct Case {
    Matrix4x4 m;
    Vector3f expected;
    float eps;
  };
  // The angles belong to RotZ * RotY * RotX. With y at 90 or -90 degrees x and z turn about the
  // same axis, and the expected answer has both at zero.
  const Case cases[] = {
      {RotZ(30) * RotY(20) * RotX(10), {10, 20, 30}, 1e-3f},
      {RotY(90), {0, 90, 0}, 1e-4f},
      {RotY(-90), {0, -90, 0}, 1e-4f},
      {Matrix4x4(), {0, 0, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    const Vector3f e = MatrixToEulerDegrees(c.m);
    EXPECT_NEAR(e.x, c.expected.x, c.eps);
    EXPECT_NEAR(e.y, c.expected.y, c.eps);
    EXPECT_NEAR(e.z, c.expected.z, c.eps);
  }
  // A rotation scaled by rounding so that element (2, 0) lies just past -1:
  // the angles stay finite.
  Matrix4x4 over = RotY(90);
  // The arcsine of a value beyond 1 is NaN, so rounding this small must not reach it unchecked.
  over(2, 0) = -1.0000001f;
  const Vector3f e = MatrixToEulerDegrees(over);
  EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
  EXPECT_NEAR(e.y, 90.0f, 1e-4f);
  // The sine of 89.99 degrees rounds to 1 as a float, so the scale pushes (2, 0) past -1 while the
  // cosine terms are still not zero.
  Matrix4x4 near = RotY(89.99f) * Matrix4x4::Scale(1.0000001f, 1, 1);
  const Vector3f n = MatrixToEulerDegrees(near);
  EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
}

TEST(Math, YawBetween) {
  struct Case {
    Vector2f a, b;
    float expected;
  };
  // The angle runs from a to b within 0 to 360, so -90 is reported as 270. Lengths don't matter,
  // and a zero vector gives 0.
  const Case cases[] = {
      {{1, 0}, {0, 1}, 90}, {{0, 1}, {1, 0}, 270}, {{1, 0}, {1, 0}, 0},
      {{1, 0}, {-1, 0}, 180}, {{3, 0}, {0, 5}, 90}, {{0, 0}, {1, 0}, 0}, {{1, 0}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    const float y = YawBetween(c.a, c.b);
    EXPECT_NEAR(y, c.expected, 1e-4f) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    // The tolerance above would let a tiny negative angle pass for 0.
    EXPECT_GE(y, 0.0f);
  }
}

TEST(Math, VectorOrderAndNormalize) {
  EXPECT_TRUE(Vector3f(0, 5, 0) < Vector3f(1, 0, 0));
  EXPECT_TRUE(Vector3f(1, 5, 0) < Vector3f(1, 0, 1));  // z before y
  EXPECT_TRUE(Vector3f(1, 0, 1) < Vector3f(1, 1, 1));
  Vector3f zero;
  // Dividing by a length of zero would give NaN; the vector must stay zero.
  zero.Normalize();
  EXPECT_EQ(zero, Vector3f());
  EXPECT_NEAR(Vector3f(3, 0, 4).Normalized().z, 0.8f, 1e-6f);
}
