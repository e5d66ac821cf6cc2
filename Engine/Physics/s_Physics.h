#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/Math/DynamicBoxTree.h"
#include "Engine/Physics/AABBTree.h"
#include "Engine/Physics/BoxQueryTree.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_OOBBCollider.h"
#include "Engine/Physics/c_PlaneCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"

class DebugShapeQueue;
class Entity;

// The collision layers: layer bit -> mask of the layer bits it collides
// with. Filled once by s_Physics::Init and never changed afterwards.
class LayerMatrix {
 public:
  // The mask of a bit; a bit that is not a key is entered with mask 0 and
  // answers 0.
  int MaskOf(int bit);
  // Enters a key unless it is there (an existing key keeps its mask).
  void Insert(int bit, int mask);
  const std::map<int, int>& Entries() const { return mEntries; }

 private:
  std::map<int, int> mEntries;
  // The single-bit keys by bit index, so that the pair tests need no map
  // search: whether the key is present, and its mask.
  std::array<bool, 32> mBitPresent{};
  std::array<int, 32> mBitMask{};
};

extern LayerMatrix CollisionLayerMatrix;
// CollisionLayerMatrix.MaskOf(bit).
int LayerMaskOf(int bit);

// 1 when the physics components must be bound again before the next step
// (at start-up and after every scene load began).
extern unsigned char g_PhysicsRebind;

// The nine pair tests of the sweep, in the form a test can put in place of
// the real ones (s_Physics::mPairTestOverride).
class PairTests {
 public:
  virtual ~PairTests() = default;
  virtual bool PlaneSphere(c_PlaneCollider& plane, c_SphereCollider& sphere) = 0;
  virtual bool AABBAABB(c_AABBCollider& a, c_AABBCollider& b) = 0;
  virtual bool AABBSphere(c_AABBCollider& box, c_SphereCollider& sphere) = 0;
  virtual bool AABBCapsule(c_AABBCollider& box, c_CapsuleCollider& capsule) = 0;
  virtual bool OOBBOOBB(c_OOBBCollider& a, c_OOBBCollider& b) = 0;
  virtual bool SphereSphere(c_SphereCollider& a, c_SphereCollider& b) = 0;
  virtual bool CapsuleCapsule(c_CapsuleCollider& a, c_CapsuleCollider& b) = 0;
  virtual bool CapsuleSphere(c_CapsuleCollider& capsule, c_SphereCollider& sphere) = 0;
  virtual bool CapsulePlane(c_CapsuleCollider& capsule, c_PlaneCollider& plane) = 0;
};

// Owns every rigid body and collider of the level. In play it advances the
// bodies once per frame, finds contacts by testing every pair of colliders
// that can meet and lets each body respond; at every other time it only
// keeps the collider shapes where their entities stand.
class s_Physics : public SystemBase {
 public:
  ~s_Physics() override;
  // "Physics System".
  std::string GetName() override;
  // Enters the plane (8), AABB (5), OOBB (7), sphere (9), capsule (6) and
  // rigid-body (10) managers in the factory's registry, in that order; binds;
  // fills the layer matrix.
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  // BindComponents, then UpdateColliders.
  void OnSceneStart() override;
  // The step (see s_Physics.cpp).
  void Update() override;
  // Raises g_PhysicsRebind.
  void PreSceneLoad() override;

  // Update of every collider: planes, AABBs, OOBBs, spheres, capsules.
  void UpdateColliders(CentreFrom from = CentreFrom::Transform);
  // The pair sweep: every pair that can meet, in a fixed order (which fixes
  // the order of contacts and trigger events).
  void DetectCollisions();
  // Caches, for every collider, its entity's first transform and first rigid
  // body, and for every body its entity's first transform and collider.
  // Components of entities that do not exist get null links.
  void BindComponents();
  // The entity's first collider of the first kind present in the order
  // capsule, AABB, OOBB, sphere, plane; null when none (or no entity).
  static c_Collider* GetEntityCollider(Entity* entity);
  // The first collider owned by the entity, searching planes, capsules,
  // AABBs, OOBBs, spheres; null when none.
  c_Collider* FindColliderByEntityId(uint32_t entityId);
  // Queues wire shapes for the entity's box, sphere, capsule and plane
  // colliders (oriented boxes are not drawn) into the renderer's debug queue,
  // or into the given one.
  void DrawColliderDebugShapes(Entity* entity);
  void DrawColliderDebugShapes(Entity* entity, DebugShapeQueue& queue);

  // ---- Queries. Each answers as a walk of one collider list in its
  // manager's order would (the box queries find their boxes through
  // mBoxQueries, see mUseQueryTree) and reads the shapes as they are at the
  // call; owners are looked up by id, and a collider whose owner is gone is
  // passed over. The directions are normalised first (a zero one stays
  // zero), except in RayCastNearestPlane.

  // The owner of the box collider whose entry distance along the ray is the
  // least and below maxDistance (the earlier in the list on a tie); null
  // when none. A ray starting inside a box does not hit that box. Disabled
  // colliders and triggers count.
  Entity* RayCastNearestAABB(const Vector3f& origin, const Vector3f& direction, float maxDistance) const;
  // The same, passing over boxes of entities tagged "Floor" or "Dialogue"
  // or named "ActualShadow" (they neither answer nor shorten the search).
  Entity* RayCastNearestAABBIgnoringFloor(const Vector3f& origin, const Vector3f& direction,
                                          float maxDistance) const;
  // Whether the ray enters, below maxDistance, a box collider whose owner is
  // tagged exactly `tag` (the first such box found answers).
  bool RayHitsTag(const Vector3f& origin, const Vector3f& direction, const std::string& tag,
                  float maxDistance) const;
  // The owner of the enabled capsule collider (other than `ignored`) that
  // the ray meets nearest, below maxDistance; null when none. The ray is
  // tested against the sphere around the point of the capsule's segment at
  // the height where the ray comes horizontally as close as the capsule's
  // surface (a vertical ray: the capsule's centre). A ray starting inside
  // that sphere meets it at a negative distance, which counts.
  Entity* RayCastNearestCapsule(const Vector3f& origin, const Vector3f& direction, const c_CapsuleCollider* ignored,
                                float maxDistance) const;
  // The owner of the plane collider the ray meets nearest, at a distance in
  // [0, maxDistance) in units of the direction's length (the direction is
  // used as given); the hit point must lie on the rectangle (its border
  // counts). A plane whose centre lies behind the origin is passed over, and
  // so is every plane the ray runs parallel to, in it or off it.
  Entity* RayCastNearestPlane(const Vector3f& origin, const Vector3f& direction, float maxDistance) const;
  // Whether two enabled capsules of different entities, on layers that meet,
  // touch (exactly touching counts). False when either is null.
  bool CapsulesOverlap(const c_CapsuleCollider* a, const c_CapsuleCollider* b) const;

  // The cameras' ray queries (CameraRays.cpp). How far along the ray the
  // origin must move to clear the boxes that block the view within
  // maxDistance (0 when none blocks); see-through boxes in the way are faded
  // until the next call.
  float CameraOcclusionRayCast(const Vector3f& origin, const Vector3f& direction, float maxDistance);
  // The largest depth of the origin inside any AABB collider along the
  // direction (0 when it is inside none).
  float RayDepthInsideAABBs(const Vector3f& origin, const Vector3f& direction);

  ComponentManager<c_PlaneCollider> planeColliderManager;
  ComponentManager<c_AABBCollider> aabbColliderManager;
  ComponentManager<c_OOBBCollider> oobbColliderManager;
  ComponentManager<c_SphereCollider> sphereColliderManager;
  ComponentManager<c_CapsuleCollider> capsuleColliderManager;
  ComponentManager<c_Rigidbody> rigidbodyManager;
  // The factory enters AABB, sphere and capsule colliders here.
  AABBTree mAABBTree;

  // The box queries (nearest box, the same ignoring floors, tag hit, camera
  // occlusion, depth inside boxes) find their candidates through this tree,
  // brought in line with the AABB list at every call, and test them as the
  // walk of the list does, in its order where the order matters: the answers
  // are the same. False: the walk of the whole list, kept as the reference.
  bool mUseQueryTree = true;
  mutable BoxQueryTree mBoxQueries;

  // When set, DetectCollisions calls these instead of the real pair tests,
  // over every pair of the brute-force sweep (tests record the sweep with
  // it). Not owned.
  PairTests* mPairTestOverride = nullptr;
  // The box-box pairs of the sweep, and the sphere-sphere, capsule-capsule
  // and capsule-sphere pairs, are found through a sort along X, the
  // box-sphere and box-capsule pairs through a tree of the round shapes'
  // reach boxes: only pairs whose shapes may overlap, and pairs with a
  // trigger, are tested. Every
  // pair left out would have been found apart without touching anything,
  // and the others are tested in the brute-force order, so the results are
  // the same bit for bit. False: the brute-force sweep, kept as the
  // reference.
  bool mUseBroadPhase = true;

 private:
  // Whether the box queries go through the tree for this ray (a finite
  // origin and direction); if so, the tree is in line with the list.
  bool UseBoxTree(const Vector3f& origin, const Vector3f& unitDirection) const;
  template <typename Tests>
  void SweepPairs(Tests& tests, bool broadPhase);
  // The box-box pairs (i, j), i < j indices into the AABB list, that the
  // broad phase hands to the sweep, ascending.
  void FindBoxPairs();
  // The same for the round shapes: sphere pairs (i < j), capsule pairs
  // (i < j) and capsule-sphere pairs (capsule, sphere), each ascending.
  void FindRoundPairs();
  std::vector<std::pair<uint32_t, uint32_t>> mBoxPairs;
  std::vector<std::pair<uint32_t, uint32_t>> mSpherePairs;
  std::vector<std::pair<uint32_t, uint32_t>> mCapsulePairs;
  std::vector<std::pair<uint32_t, uint32_t>> mCapsuleSpherePairs;
  // The box-sphere and box-capsule pairs (box, round shape), ascending: each
  // enabled box that is not left out against the round shapes whose reach
  // box meets its own, and every pair with an enabled trigger. Found after
  // FindRoundPairs, whose entries they read. With fewer boxes than
  // kBoxesForRoundTree that may meet anything, nothing is found and the
  // sweep tests these pairs by brute force (mBoxRoundByTree false).
  void FindBoxRoundPairs();
  static constexpr size_t kBoxesForRoundTree = 16;
  bool mBoxRoundByTree = false;
  std::vector<std::pair<uint32_t, uint32_t>> mBoxSpherePairs;
  std::vector<std::pair<uint32_t, uint32_t>> mBoxCapsulePairs;
  // The round shapes' reach boxes; leaf k holds mRoundLeafKeys[k] (the
  // shape's index, capsules marked by the top bit). Refitted each step while
  // the same shapes take part, otherwise made anew.
  DynamicBoxTree<float> mRoundTree;
  std::vector<uint32_t> mRoundLeafKeys;
  std::vector<int> mRoundLeaves;
  struct SweepEntry {
    float lo, hi;
    uint32_t index;
  };
  std::vector<SweepEntry> mSweepEntries;
  // A round shape in the sweep: its centre, its horizontal reach (the
  // radius) and vertical reach (radius, plus the half height of a capsule).
  struct RoundEntry {
    float lo, hi;
    uint32_t index;
    bool capsule;
    Vector3f centre;
    float across, up;
  };
  std::vector<RoundEntry> mRoundEntries;
  // The entries in the order of the round tree's leaves.
  std::vector<const RoundEntry*> mRoundOrder;
};

extern s_Physics* g_s_Physics;

namespace physics {
// Writes the one engine-log line for a component left out of the step
// because its state is not finite, naming its entity.
void ReportLeftOut(const ComponentBase& component, const char* what, const char* state);
}  // namespace physics
