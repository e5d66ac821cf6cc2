#include "Engine/Physics/c_CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "Engine/Physics/PhysicsMath.h"
#include "Engine/Physics/c_PlaneCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"

const property::table& c_CapsuleCollider::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_CapsuleCollider>("c_CapsuleCollider",
      property::BaseScope<c_Collider>("c_Collider"),
      Member<&c_CapsuleCollider::mHeight>("mHeight"),
      Member<&c_CapsuleCollider::mRadius>("mRadius"),
      Member<&c_CapsuleCollider::mCentre>("mCentre"));
  return table;
}

void c_CapsuleCollider::Update(CentreFrom from) {
  if (!BeginUpdate(from, mCentre)) return;
  EndUpdate(from, physics::IsFinite(mCentre) && std::isfinite(mHeight) && std::isfinite(mRadius));
}

namespace {
float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

// The horizontal unit direction (dx, 0, dz); zero when both are 0.
Vector3f Horizontal(float dx, float dz) { return physics::SafeNormalized(Vector3f{dx, 0.0f, dz}); }
}  // namespace

bool c_CapsuleCollider::CollideCapsule(c_CapsuleCollider& other) {
  if (!PassesPairGuard(other)) return false;

  c_CapsuleCollider& a = *this;
  c_CapsuleCollider& b = other;
  const float dy = b.mCentre.y - a.mCentre.y;
  const float heights = a.mHeight + b.mHeight;
  const float radii = a.mRadius + b.mRadius;
  if (std::fabs(dy) > a.mRadius + heights + b.mRadius) return ApartKeepingRecords(other);

  // The vertical gap between the two segments (0 when they overlap in
  // height).
  float gap = 0.0f;
  if (dy > heights) {
    gap = (b.mCentre.y - b.mHeight) - (a.mCentre.y + a.mHeight);
  } else if (dy < -heights) {
    gap = (b.mCentre.y + b.mHeight) - (a.mCentre.y - a.mHeight);
  }
  const float dx = b.mCentre.x - a.mCentre.x;
  const float dz = b.mCentre.z - a.mCentre.z;
  if (gap * gap + dx * dx + dz * dz > radii * radii) return ApartKeepingRecords(other);
  if (!TouchingKeepingRecords(other)) return true;

  Vector3f n{};
  float pen = radii;
  if (heights > std::fabs(dy)) {
    // Side by side: horizontal, and none when the axes coincide.
    n = Horizontal(dx, dz);
    pen = radii - std::sqrt(dx * dx + dz * dz);
  } else if (a.mCentre.y != b.mCentre.y) {
    // End to end: between the two nearer segment ends.
    const bool aHigher = a.mCentre.y > b.mCentre.y;
    const Vector3f aEnd{a.mCentre.x, aHigher ? a.mCentre.y - a.mHeight : a.mCentre.y + a.mHeight, a.mCentre.z};
    const Vector3f bEnd{b.mCentre.x, aHigher ? b.mCentre.y + b.mHeight : b.mCentre.y - b.mHeight, b.mCentre.z};
    const Vector3f between = bEnd - aEnd;
    n = physics::SafeNormalized(between);
    pen = radii - between.Length();
  }
  const Vector3f push = n * pen;
  if (a.IsDynamic()) a.mRigidbody->AddContact(a.PositionFrom(a.mCentre) - push, -n, &b, nullptr, Vector3f{});
  if (b.IsDynamic()) b.mRigidbody->AddContact(b.PositionFrom(b.mCentre) + push, n, &a, nullptr, Vector3f{});
  return true;
}

bool c_CapsuleCollider::CollideSphere(c_SphereCollider& sphere) {
  if (!PassesPairGuard(sphere)) return false;

  const Vector3f& c = mCentre;
  const Vector3f& s = sphere.mCentre;
  const float radii = mRadius + sphere.mRadius;
  // The point of the segment nearest the sphere centre.
  const float y = c.y + Clamp(s.y - c.y, -mHeight, mHeight);
  const float dx = s.x - c.x;
  const float dz = s.z - c.z;
  const float dySegment = s.y - y;
  if (dySegment * dySegment + dx * dx + dz * dz > radii * radii) return ApartKeepingRecords(sphere);
  if (!TouchingKeepingRecords(sphere)) return true;

  Vector3f n;
  float pen;
  if (mHeight > std::fabs(s.y - c.y)) {
    // Beside the segment: horizontal, and none when the sphere centre lies
    // on the axis.
    n = Horizontal(dx, dz);
    pen = radii - std::sqrt(dx * dx + dz * dz);
  } else {
    // Beyond an end: from that end to the sphere centre.
    const float end = c.y > s.y ? c.y - mHeight : c.y + mHeight;
    const Vector3f between = s - Vector3f{c.x, end, c.z};
    n = physics::SafeNormalized(between);
    pen = radii - between.Length();
  }
  const Vector3f push = n * pen;
  if (IsDynamic()) mRigidbody->AddContact(PositionFrom(c) - push, -n, &sphere, nullptr, Vector3f{});
  if (sphere.IsDynamic()) {
    sphere.mRigidbody->AddContact(sphere.PositionFrom(s) + push, n, this, nullptr, Vector3f{});
  }
  return true;
}

bool c_CapsuleCollider::CollidePlane(c_PlaneCollider& plane) {
  if (!PassesPairGuard(plane)) return false;

  const Vector3f& c = mCentre;
  const Vector3f& p = plane.mCentre;
  const float h = mHeight;
  const float r = mRadius;
  const Vector3f& a0 = plane.mAxes[0];
  const Vector3f& a1 = plane.mAxes[1];
  const Vector3f& a2 = plane.mAxes[2];
  const float ex = plane.mExtents.x;
  const float ez = plane.mExtents.z;

  // The point of the segment to test: for a vertical plane the one nearest
  // the plane centre in height; otherwise the one nearest the plane's height
  // under the capsule, found along each in-plane axis from the capsule's
  // horizontal place over it. An axis without horizontal length (or with no
  // extent) adds nothing to that height.
  float y;
  if (a1.y == 0.0f) {
    y = c.y + Clamp(p.y - c.y, -h, h);
  } else {
    const float offsetX = c.x - p.x;
    const float offsetZ = c.z - p.z;
    float height = p.y;
    for (int k = 0; k < 2; ++k) {
      const Vector3f& axis = k == 0 ? a0 : a2;
      const float extent = k == 0 ? ex : ez;
      const Vector3f scaled = axis * extent;
      const float reach = std::sqrt(scaled.x * scaled.x + scaled.z * scaled.z);
      if (!(reach > 0.0f)) continue;
      const Vector3f direction = Horizontal(axis.x, axis.z);
      const float t = Clamp((offsetX * direction.x + offsetZ * direction.z) / reach, -1.0f, 1.0f);
      height += t * extent * axis.y;
    }
    y = c.y + Clamp(height - c.y, -h, h);
  }
  const Vector3f s{c.x, y, c.z};

  // The point of the rectangle nearest to it; an edge contact when it lies
  // on the border.
  const Vector3f unit0 = physics::SafeNormalized(a0);
  const Vector3f unit2 = physics::SafeNormalized(a2);
  const float along0 = unit0.Dot(s - p);
  const float along2 = unit2.Dot(s - p);
  const float u = Clamp(along0, -ex, ex);
  const float w = Clamp(along2, -ez, ez);
  const bool edge = u != along0 || w != along2;
  const Vector3f q = p + unit0 * u + unit2 * w;
  const Vector3f d = q - s;
  // A segment passing through the plane always touches it.
  if (s != q && d.SquaredLength() > r * r) return false;
  // No trigger records for planes.
  if (isTrigger || plane.isTrigger) return true;

  // The two pushes that lift the capsule clear: the vertical one, and the
  // full one away from the plane; the smaller is taken, the full one on a
  // tie.
  const float vertical = d.y > 0.0f ? (c.y + h - y) + (d.y - r) : (c.y - h - y) + (d.y + r);
  const float distance = d.Length();
  const Vector3f full = physics::SafeNormalized(d) * (distance - r);
  const Vector3f push =
      std::fabs(distance - r) <= std::fabs(vertical) ? full : Vector3f{0.0f, vertical, 0.0f};

  const bool capsuleDynamic = IsDynamic();
  const bool planeDynamic = plane.IsDynamic();
  const Vector3f capsulePosition = PositionFrom(c);
  const Vector3f planePosition = plane.PositionFrom(p);
  if (capsuleDynamic && planeDynamic) {
    // Each takes half.
    const Vector3f half = push / 2.0f;
    mRigidbody->AddContact(capsulePosition + half, edge ? s - q : a1, &plane, nullptr, Vector3f{});
    plane.mRigidbody->AddContact(planePosition - half, d, this, nullptr, Vector3f{});
  } else if (capsuleDynamic) {
    mRigidbody->AddContact(capsulePosition + push, edge ? s - q : Vector3f{}, &plane, nullptr, Vector3f{});
  } else if (planeDynamic) {
    plane.mRigidbody->AddContact(planePosition - push, d, this, nullptr, Vector3f{});
  }
  return true;
}
