/*
 * Small two- and three-component vector templates with their float aliases. The plain operators
 * return new values, whereas the compound assignments and Normalize change the vector itself.
 * Components start at zero, so a default-constructed vector is the zero vector.
 */
#pragma once
#include <cmath>

// Three floats x, y, z. Ordered by x, then z, then y (exact comparison).
template <typename T>
struct Vector3 {
  T x{};
  T y{};
  T z{};

  constexpr Vector3() = default;
  constexpr Vector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(T s) const { return {x * s, y * s, z * s}; }
  // A zero divisor is not checked; with floats it yields infinities or NaN.
  constexpr Vector3 operator/(T s) const { return {x / s, y / s, z / s}; }
  // Component-wise product.
  constexpr Vector3 operator*(const Vector3& o) const { return {x * o.x, y * o.y, z * o.z}; }
  constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(T s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vector3& operator/=(T s) { x /= s; y /= s; z /= s; return *this; }

  constexpr bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
  constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }
  // Agrees with operator==: without NaNs, two vectors of which neither is less are equal. (1, 5,
  // 2) sorts before (1, 0, 3), because z decides before y is looked at. A NaN component breaks the
  // ordering that sorted containers rely on.
  constexpr bool operator<(const Vector3& o) const {
    if (x != o.x) return x < o.x;
    if (z != o.z) return z < o.z;
    return y < o.y;
  }

  constexpr T Dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
  // The order of operands matters: swapping them negates the result. X cross Y gives Z, and
  // parallel vectors give zero.
  constexpr Vector3 Cross(const Vector3& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  constexpr T SquaredLength() const { return x * x + y * y + z * z; }
  T Length() const { return std::sqrt(SquaredLength()); }

  // Divides by the length in place; a zero-length vector is left unchanged.
  Vector3& Normalize() {
    // Components so small that their squares underflow to zero also count as zero length and stay
    // as they are. The returned reference is to this vector, so when called on a temporary the
    // result must be copied within the same statement, as LookAt does.
    T len = Length();
    if (len != T(0)) { x /= len; y /= len; z /= len; }
    return *this;
  }
  Vector3 Normalized() const { Vector3 v = *this; v.Normalize(); return v; }
};

template <typename T>
constexpr Vector3<T> operator*(T s, const Vector3<T>& v) { return v * s; }

// There is no Normalize here; YawBetween divides by Length itself after ruling out zero.
template <typename T>
struct Vector2 {
  T x{};
  T y{};

  constexpr Vector2() = default;
  constexpr Vector2(T x_, T y_) : x(x_), y(y_) {}

  constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(T s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(T s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }
  constexpr T Dot(const Vector2& o) const { return x * o.x + y * o.y; }
  T Length() const { return std::sqrt(x * x + y * y); }
};

using Vector3f = Vector3<float>;
using Vector2f = Vector2<float>;
