/*
 * Keeps collider boxes in a binary tree whose nodes sit in one vector and link to each other by
 * index. InsertObject takes a leaf from the free list, InsertLeaf finds it a sibling by
 * surface-area cost and joins the two under a new parent, and FixUpwardsTree refreshes the boxes
 * above. colliderNodeMap and each collider's mTree must agree, so they are changed together.
 * Growing the vector can move the nodes, so references into it do not survive AllocateNode.
 */
#include "Engine/Physics/AABBTree.h"

#include <algorithm>

#include "Engine/Core/Assert.h"
#include "Engine/Physics/c_Collider.h"

float AABB::SurfaceArea(const Vector3f& lower, const Vector3f& upper) {
  // Expects `upper` to be no smaller than `lower` on each axis. A box of 1 x 2 x 3 gives 2 x (2 +
  // 3 + 6) = 22.
  const Vector3f d = upper - lower;
  return 2.0f * (d.x * d.y + d.x * d.z + d.y * d.z);
}

// Stores the area with the corners because InsertLeaf reads it repeatedly. Changing a corner
// directly would leave the area stale and skew the costs.
AABB AABB::FromCorners(const Vector3f& lower, const Vector3f& upper) {
  AABB box;
  box.lower = lower;
  box.upper = upper;
  box.surfaceArea = SurfaceArea(lower, upper);
  return box;
}

AABB AABB::Merge(const AABB& a, const AABB& b) {
  return FromCorners(Vector3f{std::min(a.lower.x, b.lower.x), std::min(a.lower.y, b.lower.y),
                              std::min(a.lower.z, b.lower.z)},
                     Vector3f{std::max(a.upper.x, b.upper.x), std::max(a.upper.y, b.upper.y),
                              std::max(a.upper.z, b.upper.z)});
}

AABBTree::AABBTree() {
  nodes.resize(nodeCapacity);
  // Chains the unused nodes through nextNodeIndex, 0 to 1 to 2 and so on; the last one gets the
  // null index as the end of the list.
  for (unsigned i = 0; i + 1 < nodeCapacity; ++i) nodes[i].nextNodeIndex = i + 1;
  nodes[nodeCapacity - 1].nextNodeIndex = AABB_NULL_NODE;
}

AABBTree::~AABBTree() {
  for (auto& [collider, index] : colliderNodeMap) {
    (void)index;
    c_Collider* c = const_cast<c_Collider*>(collider);
    // A collider that has since joined another tree keeps its pointer. The colliders in the map
    // are dereferenced here, so each must still exist or have been taken out with ForgetObject
    // before.
    if (c->mTree == this) c->mTree = nullptr;
  }
}

unsigned AABBTree::AllocateNode() {
  // An empty free list means each node is in use. Growing from 4 nodes by 4, for instance, adds 4
  // to 7, chains them and makes 4 the next free one.
  if (nextFreeNodeIndex == AABB_NULL_NODE) {
    ENGINE_ASSERT("AABBTree", allocatedNodeCount == nodeCapacity);
    const unsigned firstNew = nodeCapacity;
    nodeCapacity += growthSize;
    nodes.resize(nodeCapacity);
    for (unsigned i = firstNew; i + 1 < nodeCapacity; ++i) nodes[i].nextNodeIndex = i + 1;
    nodes[nodeCapacity - 1].nextNodeIndex = AABB_NULL_NODE;
    nextFreeNodeIndex = firstNew;
  }
  const unsigned index = nextFreeNodeIndex;
  AABBNode& node = nodes[index];
  node.parentNodeIndex = AABB_NULL_NODE;
  node.leftNodeIndex = AABB_NULL_NODE;
  node.rightNodeIndex = AABB_NULL_NODE;
  // Unlinks the node from the free list. Its box and object still hold old values, so the caller
  // has to set both.
  nextFreeNodeIndex = node.nextNodeIndex;
  ++allocatedNodeCount;
  return index;
}

unsigned AABBTree::InsertObject(c_Collider* collider) {
  if (!collider) return AABB_NULL_NODE;
  // A collider is recorded in one tree at most, and this also applies when it is inserted into the
  // same tree again.
  if (collider->mTree) collider->mTree->ForgetObject(collider);
  const unsigned leaf = AllocateNode();
  // The box is copied as it is now and must be in place before InsertLeaf, which bases its costs
  // on it.
  nodes[leaf].aabb = collider->mAABB;
  nodes[leaf].object = collider;
  InsertLeaf(leaf);
  colliderNodeMap[collider] = leaf;
  collider->mTree = this;
  return leaf;
}

void AABBTree::InsertLeaf(unsigned leafNodeIndex) {
  // A leaf that is linked already is reported and left where it is (placing
  // it again would tie the tree into a loop).
  if (!ENGINE_ASSERT("AABBTree", leafNodeIndex < nodes.size())) return;
  // Each link is checked (and reported) on its own.
  const bool noParent = ENGINE_ASSERT("AABBTree", nodes[leafNodeIndex].parentNodeIndex == AABB_NULL_NODE);
  const bool noLeft = ENGINE_ASSERT("AABBTree", nodes[leafNodeIndex].leftNodeIndex == AABB_NULL_NODE);
  const bool noRight = ENGINE_ASSERT("AABBTree", nodes[leafNodeIndex].rightNodeIndex == AABB_NULL_NODE);
  const bool unlinked = noParent && noLeft && noRight;
  // A lone root leaf has no links either, so only the index comparison catches it; without that it
  // would become its own sibling.
  if (!unlinked || leafNodeIndex == rootNodeIndex) return;

  if (rootNodeIndex == AABB_NULL_NODE) {
    rootNodeIndex = leafNodeIndex;
    return;
  }

  // Walk down to the node that becomes the leaf's sibling: stop where a new
  // parent costs less than pushing the leaf into either child, else follow
  // the cheaper child (the right one on a tie).
  unsigned treeNodeIndex = rootNodeIndex;
  while (!nodes[treeNodeIndex].IsLeaf()) {
    const AABBNode& treeNode = nodes[treeNodeIndex];
    const AABB& leafBox = nodes[leafNodeIndex].aabb;
    const unsigned leftNodeIndex = treeNode.leftNodeIndex;
    const unsigned rightNodeIndex = treeNode.rightNodeIndex;
    const AABBNode& leftNode = nodes[leftNodeIndex];
    const AABBNode& rightNode = nodes[rightNodeIndex];

    const AABB combined = AABB::Merge(treeNode.aabb, leafBox);
    const float newParentNodeCost = 2.0f * combined.surfaceArea;
    // Pushing the leaf down enlarges this node whichever child is taken, so both children carry
    // this cost. With areas of 10 for the node and 12 combined, it is 2 x (12 - 10) = 4, against
    // 24 for a new parent here.
    const float minimumPushDownCost = 2.0f * (combined.surfaceArea - treeNode.aabb.surfaceArea);

    auto childCost = [&](const AABBNode& child) {
      const AABB merged = AABB::Merge(leafBox, child.aabb);
      // A leaf child would need a new parent box, so the whole merged area counts; an inner child
      // only grows. With a push-down cost of 4 and a merged area of 8, a leaf costs 12, and an
      // inner child of area 6 costs 2 + 4 = 6.
      if (child.IsLeaf()) return merged.surfaceArea + minimumPushDownCost;
      return (merged.surfaceArea - child.aabb.surfaceArea) + minimumPushDownCost;
    };
    const float costLeft = childCost(leftNode);
    const float costRight = childCost(rightNode);

    if (newParentNodeCost < costLeft && newParentNodeCost < costRight) break;
    treeNodeIndex = costLeft < costRight ? leftNodeIndex : rightNodeIndex;
  }

  // The sibling and the leaf get a new parent in the sibling's place. The
  // allocation may move the pool: from here on, indices only.
  const unsigned leafSiblingIndex = treeNodeIndex;
  const unsigned oldParentIndex = nodes[leafSiblingIndex].parentNodeIndex;
  const unsigned newParentIndex = AllocateNode();
  nodes[newParentIndex].parentNodeIndex = oldParentIndex;
  nodes[newParentIndex].aabb = AABB::Merge(nodes[leafNodeIndex].aabb, nodes[leafSiblingIndex].aabb);
  nodes[newParentIndex].leftNodeIndex = leafSiblingIndex;
  nodes[newParentIndex].rightNodeIndex = leafNodeIndex;
  nodes[newParentIndex].object = nullptr;
  nodes[leafNodeIndex].parentNodeIndex = newParentIndex;
  nodes[leafSiblingIndex].parentNodeIndex = newParentIndex;

  // No old parent means the sibling was the root, so the new parent takes over that role.
  if (oldParentIndex == AABB_NULL_NODE) {
    rootNodeIndex = newParentIndex;
  } else if (nodes[oldParentIndex].leftNodeIndex == leafSiblingIndex) {
    nodes[oldParentIndex].leftNodeIndex = newParentIndex;
  } else {
    nodes[oldParentIndex].rightNodeIndex = newParentIndex;
  }

  FixUpwardsTree(nodes[leafNodeIndex].parentNodeIndex);
}

// Goes from the given node to the root, whose null parent ends the loop. The order matters, as
// each box is built from its children's boxes; links are not changed and nothing is rebalanced.
void AABBTree::FixUpwardsTree(unsigned treeNodeIndex) {
  while (treeNodeIndex != AABB_NULL_NODE) {
    AABBNode& treeNode = nodes[treeNodeIndex];
    // Every node above a leaf has both children.
    if (!ENGINE_ASSERT("AABBTree", treeNode.leftNodeIndex != AABB_NULL_NODE &&
                                       treeNode.rightNodeIndex != AABB_NULL_NODE)) {
      return;
    }
    treeNode.aabb = AABB::Merge(nodes[treeNode.leftNodeIndex].aabb, nodes[treeNode.rightNodeIndex].aabb);
    treeNodeIndex = treeNode.parentNodeIndex;
  }
}

// Drops the record but leaves the leaf linked with its box and a null object, so code walking the
// tree can meet leaves without a collider. An unknown collider is ignored.
void AABBTree::ForgetObject(const c_Collider* collider) {
  auto it = colliderNodeMap.find(collider);
  if (it == colliderNodeMap.end()) return;
  if (it->second < nodes.size() && nodes[it->second].object == collider) nodes[it->second].object = nullptr;
  colliderNodeMap.erase(it);
  c_Collider* c = const_cast<c_Collider*>(collider);
  if (c->mTree == this) c->mTree = nullptr;
}

bool AABBTree::Contains(const c_Collider* collider) const { return colliderNodeMap.count(collider) != 0; }

const AABBNode* AABBTree::LeafOf(const c_Collider* collider) const {
  auto it = colliderNodeMap.find(collider);
  // The pointer is good only until an insertion grows the pool; a collider not in this tree gives
  // null.
  return it == colliderNodeMap.end() ? nullptr : &nodes[it->second];
}
