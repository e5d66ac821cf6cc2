#include "Engine/Physics/AABBTree.h"

#include "Engine/Physics/c_Collider.h"

AABB AABB::FromCorners(const Vector3f& lower, const Vector3f& upper) {
  AABB box;
  box.lower = lower;
  box.upper = upper;
  const Vector3f d = upper - lower;
  box.surfaceArea = 2.0f * (d.x * d.y + d.x * d.z + d.y * d.z);
  return box;
}

AABBTree::~AABBTree() {
  for (auto& [collider, index] : colliderNodeMap) {
    (void)index;
    c_Collider* c = const_cast<c_Collider*>(collider);
    if (c->mTree == this) c->mTree = nullptr;
  }
}

unsigned AABBTree::InsertObject(c_Collider* collider) {
  if (!collider) return AABB_NULL_NODE;
  if (collider->mTree) collider->mTree->RemoveObject(collider);
  const unsigned index = AllocateNode();
  nodes[index].aabb = collider->mAABB;
  nodes[index].object = collider;
  colliderNodeMap[collider] = index;
  collider->mTree = this;
  return index;
}

void AABBTree::RemoveObject(c_Collider* collider) {
  auto it = colliderNodeMap.find(collider);
  if (it == colliderNodeMap.end()) return;
  FreeNode(it->second);
  colliderNodeMap.erase(it);
  if (collider->mTree == this) collider->mTree = nullptr;
}

bool AABBTree::Contains(const c_Collider* collider) const { return colliderNodeMap.count(collider) != 0; }

const AABBNode* AABBTree::LeafOf(const c_Collider* collider) const {
  auto it = colliderNodeMap.find(collider);
  return it == colliderNodeMap.end() ? nullptr : &nodes[it->second];
}

unsigned AABBTree::AllocateNode() {
  if (nextFreeNodeIndex == AABB_NULL_NODE) {
    nodes.emplace_back();
    return static_cast<unsigned>(nodes.size() - 1);
  }
  const unsigned index = nextFreeNodeIndex;
  nextFreeNodeIndex = nodes[index].nextNodeIndex;
  nodes[index] = AABBNode{};
  return index;
}

void AABBTree::FreeNode(unsigned index) {
  nodes[index] = AABBNode{};
  nodes[index].nextNodeIndex = nextFreeNodeIndex;
  nextFreeNodeIndex = index;
}
