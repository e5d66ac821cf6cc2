#pragma once
#include <climits>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "Engine/Math/Vector.h"

class c_Collider;

// An axis-aligned box: upper and lower corners, its surface area and a spare
// int (the largest int whenever a box is made).
struct AABB {
  Vector3f upper{};
  Vector3f lower{};
  float surfaceArea = 0.0f;
  int spare = INT_MAX;

  // The box between two corners, with its surface area.
  static AABB FromCorners(const Vector3f& lower, const Vector3f& upper);
  // The box covering both, with its surface area.
  static AABB Merge(const AABB& a, const AABB& b);
  // 2 (dx dy + dx dz + dy dz) of the box between the corners.
  static float SurfaceArea(const Vector3f& lower, const Vector3f& upper);
};

inline constexpr unsigned AABB_NULL_NODE = 0xFFFFFFFFu;

// One slot of the tree's node pool. A leaf has no left child and carries its
// collider (null once that collider is gone); inner nodes carry none.
struct AABBNode {
  AABB aabb;
  unsigned parentNodeIndex = AABB_NULL_NODE;
  unsigned leftNodeIndex = AABB_NULL_NODE;
  unsigned rightNodeIndex = AABB_NULL_NODE;
  // The free-list link.
  unsigned nextNodeIndex = AABB_NULL_NODE;
  c_Collider* object = nullptr;

  bool IsLeaf() const { return leftNodeIndex == AABB_NULL_NODE; }
};

// A bounding-volume tree of collider boxes, grown leaf by leaf with the
// surface-area heuristic choosing each leaf's place. The physics system keeps
// one; the factory enters every box, sphere and capsule collider it creates
// or copies. Nothing removes, refits or queries it: it only grows, in a pool
// of slots that is never given back.
//
// Nodes are addressed by index (the pool moves when it grows). A collider
// that goes is forgotten: its map entry is erased and its leaf's collider
// pointer set to null, so no leaf names a dead collider while the tree keeps
// its shape.
class AABBTree {
 public:
  // A pool of 20 free slots linked 0 -> 1 -> ... -> 19.
  AABBTree();
  AABBTree(const AABBTree&) = delete;
  AABBTree& operator=(const AABBTree&) = delete;
  // The colliders still in the tree forget it.
  ~AABBTree();

  // A free slot, its links cleared; with none left the pool grows by
  // growthSize slots first.
  unsigned AllocateNode();
  // Gives the collider a new leaf holding a copy of its current box, places
  // the leaf and records collider -> leaf (an earlier leaf of the same
  // collider, here or in another tree, stays where it is but no longer names
  // it). Returns the leaf's index; AABB_NULL_NODE for null.
  unsigned InsertObject(c_Collider* collider);
  // Places an allocated, unlinked leaf: it becomes the root of an empty
  // tree, or the sibling chosen by the surface-area costs gets a new parent
  // holding both, and the boxes above are merged again up to the root.
  void InsertLeaf(unsigned leafNodeIndex);
  // What a collider that goes calls: the entry is erased and the leaf no
  // longer names it. Nothing when the tree does not hold it.
  void ForgetObject(const c_Collider* collider);

  bool Contains(const c_Collider* collider) const;
  // The collider's leaf, or null.
  const AABBNode* LeafOf(const c_Collider* collider) const;
  size_t LeafCount() const { return colliderNodeMap.size(); }

  // Collider -> index of its leaf in nodes.
  std::unordered_map<const c_Collider*, unsigned> colliderNodeMap;
  std::vector<AABBNode> nodes;
  unsigned rootNodeIndex = AABB_NULL_NODE;
  unsigned allocatedNodeCount = 0;
  unsigned nextFreeNodeIndex = 0;
  unsigned nodeCapacity = 20;
  unsigned growthSize = 20;

 private:
  // Merges each node's children again, from the node up to the root.
  void FixUpwardsTree(unsigned treeNodeIndex);
};
