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
};

inline constexpr unsigned AABB_NULL_NODE = 0xFFFFFFFFu;

// One slot of the tree's node pool; a leaf carries its collider.
struct AABBNode {
  AABB aabb;
  unsigned parentNodeIndex = AABB_NULL_NODE;
  unsigned leftNodeIndex = AABB_NULL_NODE;
  unsigned rightNodeIndex = AABB_NULL_NODE;
  unsigned nextNodeIndex = AABB_NULL_NODE;
  c_Collider* object = nullptr;
};

// The tree of collider boxes kept by the physics system. For now it holds
// one leaf per inserted collider without inner nodes; the physics system
// grows it into the full bounding-volume tree. A collider has at most one
// leaf in at most one tree, and a collider that dies takes its leaf out, so
// no leaf ever names a dead collider.
class AABBTree {
 public:
  AABBTree() = default;
  AABBTree(const AABBTree&) = delete;
  AABBTree& operator=(const AABBTree&) = delete;
  // The colliders still in the tree forget it.
  ~AABBTree();

  // Gives the collider a leaf holding a copy of its current box (taking it
  // out of any tree it was in first); returns the leaf's index.
  unsigned InsertObject(c_Collider* collider);
  // Takes the collider's leaf out; nothing when it has none here.
  void RemoveObject(c_Collider* collider);

  bool Contains(const c_Collider* collider) const;
  // The collider's leaf, or null.
  const AABBNode* LeafOf(const c_Collider* collider) const;
  size_t LeafCount() const { return colliderNodeMap.size(); }

  // Collider -> index of its leaf in nodes.
  std::unordered_map<const c_Collider*, unsigned> colliderNodeMap;
  std::vector<AABBNode> nodes;
  unsigned nextFreeNodeIndex = AABB_NULL_NODE;

 private:
  unsigned AllocateNode();
  void FreeNode(unsigned index);
};
