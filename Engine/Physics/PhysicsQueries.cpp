// The ray casts and the capsule overlap test of the physics system. Each
// answers as a walk of one collider list would; the box casts find their
// candidates through the query tree.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Physics/PhysicsMath.h"
#include "Engine/Physics/RayTests.h"
#include "Engine/Physics/s_Physics.h"

namespace {

// The collider's owner, or null once it is gone.
Entity* OwnerOf(const c_Collider& collider) {
  return g_Engine ? g_Engine->factory.FindEntity(collider.entityID) : nullptr;
}

// The slab test of a box collider's world box (mCentre +- mExtents) against
// a ray whose direction is normalised already.
inline RayBoxResult SlabTest(const c_AABBCollider& box, const Vector3f& origin, const Vector3f& unitDirection) {
  return RaySlabTest(box.mCentre - box.mExtents, box.mCentre + box.mExtents, origin, unitDirection);
}

// The nearest box hit below maxDistance whose owner `accept` takes; the
// boxes it refuses neither answer nor shorten the search. Of equal
// distances the box earlier in the list answers.
template <typename Accept>
Entity* NearestBoxByScan(const std::vector<c_AABBCollider*>& boxes, const Vector3f& origin, const Vector3f& unit,
                         float maxDistance, Accept accept) {
  float best = maxDistance;
  Entity* result = nullptr;
  for (const c_AABBCollider* box : boxes) {
    const RayBoxResult hit = SlabTest(*box, origin, unit);
    if (!hit.hit || !(hit.tEnter < best)) continue;
    Entity* owner = OwnerOf(*box);
    if (!owner || !accept(*owner)) continue;
    result = owner;
    best = hit.tEnter;
  }
  return result;
}

// The same through the tree, which offers the boxes in an order of its own:
// a box answers when it is nearer, or as near and earlier in the list.
template <typename Accept>
Entity* NearestBoxByTree(const BoxQueryTree& tree, const std::vector<c_AABBCollider*>& boxes,
                         const Vector3f& origin, const Vector3f& unit, float maxDistance, Accept accept) {
  float best = maxDistance;
  uint32_t bestIndex = UINT32_MAX;
  Entity* result = nullptr;
  tree.Ray(origin, unit, maxDistance, &best, [&](uint32_t index) {
    const RayBoxResult hit = SlabTest(*boxes[index], origin, unit);
    if (!hit.hit) return true;
    if (!(hit.tEnter < best || (hit.tEnter == best && result && index < bestIndex))) return true;
    Entity* owner = OwnerOf(*boxes[index]);
    if (!owner || !accept(*owner)) return true;
    result = owner;
    best = hit.tEnter;
    bestIndex = index;
    return true;
  });
  return result;
}

}  // namespace

bool s_Physics::UseBoxTree(const Vector3f& origin, const Vector3f& unitDirection) const {
  if (!mUseQueryTree || !physics::IsFinite(origin) || !physics::IsFinite(unitDirection)) return false;
  mBoxQueries.Sync(aabbColliderManager.mDenseList);
  return true;
}

Entity* s_Physics::RayCastNearestAABB(const Vector3f& origin, const Vector3f& direction, float maxDistance) const {
  const Vector3f unit = physics::SafeNormalized(direction);
  auto any = [](const Entity&) { return true; };
  if (UseBoxTree(origin, unit))
    return NearestBoxByTree(mBoxQueries, aabbColliderManager.mDenseList, origin, unit, maxDistance, any);
  return NearestBoxByScan(aabbColliderManager.mDenseList, origin, unit, maxDistance, any);
}

Entity* s_Physics::RayCastNearestAABBIgnoringFloor(const Vector3f& origin, const Vector3f& direction,
                                                   float maxDistance) const {
  const Vector3f unit = physics::SafeNormalized(direction);
  auto notFloor = [](const Entity& owner) {
    return owner.mTag != "Floor" && owner.mName != "ActualShadow" && owner.mTag != "Dialogue";
  };
  if (UseBoxTree(origin, unit))
    return NearestBoxByTree(mBoxQueries, aabbColliderManager.mDenseList, origin, unit, maxDistance, notFloor);
  return NearestBoxByScan(aabbColliderManager.mDenseList, origin, unit, maxDistance, notFloor);
}

bool s_Physics::RayHitsTag(const Vector3f& origin, const Vector3f& direction, const std::string& tag,
                           float maxDistance) const {
  const Vector3f unit = physics::SafeNormalized(direction);
  const std::vector<c_AABBCollider*>& boxes = aabbColliderManager.mDenseList;
  // Any box of the tag answers: the order of the walk does not matter.
  if (UseBoxTree(origin, unit)) {
    bool found = false;
    mBoxQueries.Ray(origin, unit, maxDistance, &maxDistance, [&](uint32_t index) {
      const RayBoxResult hit = SlabTest(*boxes[index], origin, unit);
      if (!hit.hit || !(hit.tEnter < maxDistance)) return true;
      const Entity* owner = OwnerOf(*boxes[index]);
      found = owner && owner->mTag == tag;
      return !found;
    });
    return found;
  }
  for (const c_AABBCollider* box : boxes) {
    const RayBoxResult hit = SlabTest(*box, origin, unit);
    if (!hit.hit || !(hit.tEnter < maxDistance)) continue;
    const Entity* owner = OwnerOf(*box);
    if (owner && owner->mTag == tag) return true;
  }
  return false;
}

Entity* s_Physics::RayCastNearestCapsule(const Vector3f& origin, const Vector3f& direction,
                                         const c_CapsuleCollider* ignored, float maxDistance) const {
  const Vector3f& o = origin;
  const Vector3f d = physics::SafeNormalized(direction);
  // The horizontal length of the direction.
  const float m = std::sqrt(d.x * d.x + d.z * d.z);
  float best = maxDistance;
  Entity* result = nullptr;
  for (const c_CapsuleCollider* capsule : capsuleColliderManager.mDenseList) {
    if (capsule == ignored || !capsule->isEnable) continue;
    const Vector3f& c = capsule->mCentre;
    const float r = capsule->mRadius;
    const float h = capsule->mHeight;

    // The point of the segment at the height where the ray has come
    // horizontally as close to the axis as the capsule's surface; a vertical
    // ray takes the centre.
    Vector3f point = c;
    if (m != 0.0f) {
      const float l = std::sqrt((c.x - o.x) * (c.x - o.x) + (c.z - o.z) * (c.z - o.z));
      const float yRel = (o.y - c.y) + d.y * (l - r) / m;
      point.y = c.y + std::max(-h, std::min(yRel, h));
    }
    const Vector3f toPoint = point - o;
    // Behind the origin.
    if (toPoint.Dot(d) < 0.0f) continue;

    // The ray against the sphere of radius r around that point.
    const float u = toPoint.Dot(d);
    const Vector3f miss = point - (o + d * u);
    float t;
    if (physics::IsZero(miss)) {
      t = u - r;
    } else {
      const float missSquared = miss.SquaredLength();
      if (missSquared > r * r) continue;
      t = u - std::sqrt(r * r - missSquared);
    }
    if (!(t < best)) continue;
    Entity* owner = OwnerOf(*capsule);
    if (!owner) continue;
    result = owner;
    best = t;
  }
  return result;
}

Entity* s_Physics::RayCastNearestPlane(const Vector3f& origin, const Vector3f& direction, float maxDistance) const {
  const Vector3f& o = origin;
  const Vector3f& dir = direction;
  float best = maxDistance;
  Entity* result = nullptr;
  for (const c_PlaneCollider* plane : planeColliderManager.mDenseList) {
    const Vector3f& centre = plane->mCentre;
    const Vector3f& n = plane->mAxes[1];
    // The plane's centre lies behind the origin.
    if ((centre - o).Dot(dir) < 0.0f) continue;
    // A ray parallel to the plane misses it, also when it runs in the plane.
    const float approach = n.Dot(dir);
    if (approach == 0.0f) continue;
    const float t = (n.Dot(centre) - n.Dot(o)) / approach;
    if (!(t >= 0.0f && t < best)) continue;
    const Vector3f fromCentre = (o + dir * t) - centre;
    if (std::fabs(fromCentre.Dot(plane->mAxes[0])) > plane->mExtents.x ||
        std::fabs(fromCentre.Dot(plane->mAxes[2])) > plane->mExtents.z) {
      continue;
    }
    Entity* owner = OwnerOf(*plane);
    if (!owner) continue;
    result = owner;
    best = t;
  }
  return result;
}

bool s_Physics::CapsulesOverlap(const c_CapsuleCollider* a, const c_CapsuleCollider* b) const {
  if (!a || !b || !a->isEnable || !b->isEnable || a->entityID == b->entityID) return false;
  if ((b->colliderTagBit & LayerMaskOf(a->colliderTagBit)) == 0) return false;
  const Vector3f& pa = a->mCentre;
  const Vector3f& pb = b->mCentre;
  const float dy = pb.y - pa.y;
  const float heights = a->mHeight + b->mHeight;
  if (std::fabs(dy) > heights + a->mRadius + b->mRadius) return false;
  float gap = 0.0f;
  if (dy > heights) {
    gap = (pb.y - b->mHeight) - (pa.y + a->mHeight);
  } else if (dy < -heights) {
    gap = (pb.y + b->mHeight) - (pa.y - a->mHeight);
  }
  const float radii = a->mRadius + b->mRadius;
  return gap * gap + (pb.x - pa.x) * (pb.x - pa.x) + (pb.z - pa.z) * (pb.z - pa.z) <= radii * radii;
}
