// The two ray queries of the cameras: how far the camera must move towards
// its target to clear the boxes in the way (fading see-through ones), and
// how deep a point lies inside the level's boxes.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Physics/PhysicsMath.h"
#include "Engine/Physics/RayTests.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"

namespace {

constexpr float kFaded = 0.25f;
constexpr float kBackOff = 1000.0f;

// The graphics components the last occlusion cast faded, by handle and
// serial: each is looked up again at the next cast, and one that is gone
// (destroyed, or its level unloaded) is skipped.
std::vector<ComponentRef<c_Graphics>>& FadedList() {
  static std::vector<ComponentRef<c_Graphics>> list;
  return list;
}

// The collider's entity, only when one with exactly its owner id exists.
Entity* OwnerOf(const c_AABBCollider& collider) {
  if (!g_Engine) return nullptr;
  auto it = g_Engine->factory.mEntities.find(collider.entityID);
  return it == g_Engine->factory.mEntities.end() ? nullptr : &it->second;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Boxes the camera looks through without a second thought: dialogue and end
// triggers, and the player's shadow form unless it shows the swimming head.
bool PassedOver(Entity& entity) {
  if (entity.mTag == "Dialogue" || entity.mTag == "EndTrigger") return true;
  if (entity.mTag == "ActualShadow") {
    c_Graphics* graphics = entity.GetComponent<c_Graphics>();
    return graphics && graphics->model.directory != "SwimmingHead.fbxmvn";
  }
  return false;
}

bool Inside(const c_AABBCollider& box, const Vector3f& point) {
  const Vector3f d = point - box.mCentre;
  const float extents[3] = {box.mExtents.x, box.mExtents.y, box.mExtents.z};
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(d.Dot(box.mAxes[static_cast<size_t>(k)])) > extents[k]) return false;
  }
  return true;
}

// The distance from a point inside the box to where the ray leaves it, the
// box centred on its entity's position (without the collider's offset).
float DepthInside(const c_AABBCollider& box, Entity& entity, const Vector3f& origin, const Vector3f& direction) {
  c_Transform* transform = entity.GetComponent<c_Transform>();
  if (!transform) return 0.0f;
  const Vector3f back = origin - direction * kBackOff;
  return RayExitDistance(transform->mTrans, box.mExtents, back, direction, kBackOff) - (origin - back).Length();
}

}  // namespace

namespace {

// One box of the occlusion cast, in the list's order: the pull so far goes
// in and comes out. Boxes that neither hold the origin nor meet the ray
// change nothing.
float Occlude(c_AABBCollider& box, const Vector3f& origin, const Vector3f& d, float maxDistance, float pull) {
  Entity* entity = OwnerOf(box);
  if (!entity || PassedOver(*entity)) return pull;
  if (Inside(box, origin)) {
    const float depth = DepthInside(box, *entity, origin, d);
    if (depth > pull) return depth;
  }
  const RayBoxResult r = RaySlabTest(box.mCentre - box.mExtents, box.mCentre + box.mExtents, origin, d);
  if (!r.hit) return pull;
  c_Graphics* graphics = entity->GetComponent<c_Graphics>();
  if (r.tEnter < maxDistance) {
    const bool blocks = StartsWith(entity->mTag, "Wall") || StartsWith(entity->mTag, "Floor") ||
                        StartsWith(entity->mTag, "Door") || !graphics;
    if (blocks) {
      if (r.tEnter > pull) pull = r.tExit;
    } else {
      graphics->transparency = kFaded;
      FadedList().push_back(graphics);
    }
  } else if (graphics) {
    graphics->transparency = 1.0f;
  }
  return pull;
}

float DepthOf(c_AABBCollider& box, const Vector3f& origin, const Vector3f& d) {
  Entity* entity = OwnerOf(box);
  if (!entity || PassedOver(*entity) || !Inside(box, origin)) return 0.0f;
  return DepthInside(box, *entity, origin, d);
}

// The boxes the tree offers for a camera cast, in the list's order.
std::vector<uint32_t>& CandidateList() {
  static std::vector<uint32_t> list;
  return list;
}

}  // namespace

float s_Physics::CameraOcclusionRayCast(const Vector3f& origin, const Vector3f& direction, float maxDistance) {
  // What the last cast faded is opaque again.
  for (const ComponentRef<c_Graphics>& faded : FadedList()) {
    if (c_Graphics* graphics = faded.Get()) graphics->transparency = 1.0f;
  }
  FadedList().clear();

  // Boxes along the ray: walls pull the camera in, see-through ones fade.
  // The pull depends on the order of the boxes, so the tree's candidates
  // are taken in the list's order.
  const Vector3f d = physics::SafeNormalized(direction);
  const std::vector<c_AABBCollider*>& boxes = aabbColliderManager.mDenseList;
  float pull = 0.0f;
  if (UseBoxTree(origin, d)) {
    std::vector<uint32_t>& candidates = CandidateList();
    mBoxQueries.Candidates(origin, d, true, candidates);
    for (uint32_t index : candidates) pull = Occlude(*boxes[index], origin, d, maxDistance, pull);
    return pull;
  }
  for (c_AABBCollider* box : boxes) pull = Occlude(*box, origin, d, maxDistance, pull);
  return pull;
}

float s_Physics::RayDepthInsideAABBs(const Vector3f& origin, const Vector3f& direction) {
  const Vector3f d = physics::SafeNormalized(direction);
  const std::vector<c_AABBCollider*>& boxes = aabbColliderManager.mDenseList;
  float result = 0.0f;
  if (UseBoxTree(origin, d)) {
    std::vector<uint32_t>& candidates = CandidateList();
    mBoxQueries.Candidates(origin, d, false, candidates);
    for (uint32_t index : candidates) result = std::max(result, DepthOf(*boxes[index], origin, d));
    return result;
  }
  for (c_AABBCollider* box : boxes) result = std::max(result, DepthOf(*box, origin, d));
  return result;
}
