// The collider tree: its shape after many inserts, the growth of its node
// pool, the placement of a second leaf, a collider inserted twice and a
// collider that goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Engine/Math/DynamicBoxTree.h"

#include <climits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/Assert.h"
#include "tests/physics_collisions/CollisionFixture.h"

namespace {
using namespace collision_test;

bool Covers(const AABB& outer, const AABB& inner) {
  return outer.lower.x <= inner.lower.x && outer.lower.y <= inner.lower.y && outer.lower.z <= inner.lower.z &&
         outer.upper.x >= inner.upper.x && outer.upper.y >= inner.upper.y && outer.upper.z >= inner.upper.z;
}

// Walks the tree from its root: every inner node has two children that name
// it as their parent and is exactly the merge of their boxes; every leaf is
// reached once and, when it names a collider, the map points back at it.
// Answers the leaves reached.
std::vector<unsigned> CheckTree(const AABBTree& tree) {
  std::vector<unsigned> leaves;
  if (tree.rootNodeIndex == AABB_NULL_NODE) return leaves;
  EXPECT_EQ(tree.nodes[tree.rootNodeIndex].parentNodeIndex, AABB_NULL_NODE);
  std::set<unsigned> seen;
  std::vector<unsigned> pending{tree.rootNodeIndex};
  while (!pending.empty()) {
    const unsigned index = pending.back();
    pending.pop_back();
    if (!seen.insert(index).second) {
      ADD_FAILURE() << "node " << index << " reached twice";
      return leaves;
    }
    const AABBNode& node = tree.nodes[index];
    if (node.IsLeaf()) {
      EXPECT_EQ(node.rightNodeIndex, AABB_NULL_NODE) << index;
      leaves.push_back(index);
      if (node.object) {
        auto it = tree.colliderNodeMap.find(node.object);
        EXPECT_TRUE(it != tree.colliderNodeMap.end() && it->second == index) << "leaf " << index;
      }
      continue;
    }
    EXPECT_EQ(node.object, nullptr) << index;
    for (unsigned child : {node.leftNodeIndex, node.rightNodeIndex}) {
      if (child == AABB_NULL_NODE || child >= tree.nodes.size()) {
        ADD_FAILURE() << "node " << index << " lacks a child";
        return leaves;
      }
      EXPECT_EQ(tree.nodes[child].parentNodeIndex, index);
      EXPECT_TRUE(Covers(node.aabb, tree.nodes[child].aabb)) << index << " -> " << child;
      pending.push_back(child);
    }
    const AABB merged = AABB::Merge(tree.nodes[node.leftNodeIndex].aabb, tree.nodes[node.rightNodeIndex].aabb);
    EXPECT_EQ(node.aabb.lower, merged.lower);
    EXPECT_EQ(node.aabb.upper, merged.upper);
    EXPECT_EQ(node.aabb.surfaceArea, merged.surfaceArea);
  }
  // Every map entry names a leaf that was reached.
  for (const auto& [collider, index] : tree.colliderNodeMap) {
    EXPECT_TRUE(seen.count(index)) << "a map entry names an unreached node";
    EXPECT_EQ(tree.nodes[index].object, collider);
  }
  return leaves;
}

class Tree : public CollisionTest {};

TEST_F(Tree, AfterEachOfManySeededInsertsTheTreeHoldsTogether) {
  AABBTree tree;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(-50.0f, 50.0f);
  std::uniform_real_distribution<float> size(0.1f, 5.0f);
  std::vector<std::unique_ptr<c_SphereCollider>> colliders;
  for (int i = 0; i < 300; ++i) {
    auto c = std::make_unique<c_SphereCollider>();
    const Vector3f at{place(random), place(random), place(random)};
    const Vector3f half{size(random), size(random), size(random)};
    c->mAABB = AABB::FromCorners(at - half, at + half);
    const unsigned leaf = tree.InsertObject(c.get());
    ASSERT_LT(leaf, tree.nodes.size());
    EXPECT_EQ(tree.nodes[leaf].object, c.get());
    EXPECT_EQ(tree.nodes[leaf].aabb.upper, c->mAABB.upper);
    colliders.push_back(std::move(c));
    const std::vector<unsigned> leaves = CheckTree(tree);
    ASSERT_EQ(leaves.size(), colliders.size()) << "after insert " << i;
    ASSERT_FALSE(HasFailure()) << "after insert " << i;
    // n leaves and n - 1 inner nodes, in a pool grown in steps of 20.
    EXPECT_EQ(tree.allocatedNodeCount, 2u * colliders.size() - 1u);
    EXPECT_EQ(tree.nodeCapacity % 20u, 0u);
    EXPECT_EQ(tree.nodes.size(), tree.nodeCapacity);
  }
  // The root covers every box.
  for (const auto& c : colliders) EXPECT_TRUE(Covers(tree.nodes[tree.rootNodeIndex].aabb, c->mAABB));
}

TEST_F(Tree, ThePoolGrowsByTwentyWhenItRunsOut) {
  AABBTree tree;
  EXPECT_EQ(tree.nodes.size(), 20u);
  for (unsigned i = 0; i < 20; ++i) EXPECT_EQ(tree.AllocateNode(), i);
  EXPECT_EQ(tree.nextFreeNodeIndex, AABB_NULL_NODE);
  EXPECT_EQ(tree.AllocateNode(), 20u);
  EXPECT_EQ(tree.nodeCapacity, 40u);
  EXPECT_EQ(tree.nodes.size(), 40u);
  EXPECT_EQ(tree.allocatedNodeCount, 21u);
  EXPECT_EQ(tree.nextFreeNodeIndex, 21u);
  // The new slots are default slots, linked in order.
  EXPECT_EQ(tree.nodes[30].nextNodeIndex, 31u);
  EXPECT_EQ(tree.nodes[39].nextNodeIndex, AABB_NULL_NODE);
  EXPECT_EQ(tree.nodes[39].aabb.spare, INT_MAX);
  EXPECT_EQ(tree.nodes[39].object, nullptr);
}

TEST_F(Tree, ASecondLeafMakesAnInnerRootWithTheFirstOnTheLeft) {
  AABBTree tree;
  c_AABBCollider first, second;
  second.mAABB = AABB::FromCorners(Vector3f{2, 0, 0}, Vector3f{3, 1, 1});
  const unsigned a = tree.InsertObject(&first);
  EXPECT_EQ(tree.rootNodeIndex, a);
  const unsigned b = tree.InsertObject(&second);
  const AABBNode& root = tree.nodes[tree.rootNodeIndex];
  EXPECT_EQ(root.leftNodeIndex, a);
  EXPECT_EQ(root.rightNodeIndex, b);
  EXPECT_EQ(root.object, nullptr);
  EXPECT_EQ(root.aabb.lower, Vector3f(-1, -1, -1));
  EXPECT_EQ(root.aabb.upper, Vector3f(3, 1, 1));
  EXPECT_EQ(root.aabb.surfaceArea, 2.0f * (4 * 2 + 4 * 2 + 2 * 2));
  EXPECT_EQ(root.aabb.spare, INT_MAX);
  EXPECT_EQ(tree.nodes[a].parentNodeIndex, tree.rootNodeIndex);
  EXPECT_EQ(tree.nodes[b].parentNodeIndex, tree.rootNodeIndex);
}

TEST_F(Tree, InsertingOneColliderTwiceKeepsOneEntryAndOneLeafNamingIt) {
  AABBTree tree;
  c_CapsuleCollider a, b;
  b.mAABB = AABB::FromCorners(Vector3f{5, 5, 5}, Vector3f{6, 6, 6});
  tree.InsertObject(&a);
  const unsigned firstLeaf = tree.InsertObject(&b);
  const unsigned secondLeaf = tree.InsertObject(&b);
  EXPECT_NE(firstLeaf, secondLeaf);
  EXPECT_EQ(tree.LeafCount(), 2u);
  EXPECT_EQ(tree.colliderNodeMap.at(&b), secondLeaf);
  // The old leaf stays in the tree, naming nothing.
  EXPECT_EQ(tree.nodes[firstLeaf].object, nullptr);
  EXPECT_EQ(CheckTree(tree).size(), 3u);
  EXPECT_EQ(tree.allocatedNodeCount, 5u);
}

// A leaf that is linked already is refused with an assertion, not placed a
// second time.
std::vector<std::string> gFailures;
void RecordFailure(const char* expression, const char*, int) { gFailures.push_back(expression); }

TEST_F(Tree, ALinkedLeafIsNotPlacedAgain) {
  std::vector<std::string>& failures = gFailures;
  failures.clear();
  SetAssertionHandler(&RecordFailure);
  AABBTree tree;
  c_SphereCollider a, b;
  tree.InsertObject(&a);
  const unsigned leaf = tree.InsertObject(&b);
  tree.InsertLeaf(leaf);
  SetAssertionHandler(nullptr);
  ASSERT_FALSE(failures.empty());
  EXPECT_NE(failures[0].find("parentNodeIndex == AABB_NULL_NODE"), std::string::npos) << failures[0];
  EXPECT_EQ(CheckTree(tree).size(), 2u);
}

// Colliders made by the factory enter the system's tree; when their
// entities go, no leaf names them any more, and the tree keeps its shape
// and its slots.
TEST_F(Tree, AColliderThatGoesIsNamedByNoLeaf) {
  AABBTree& tree = physics().mAABBTree;
  std::vector<Thing> things;
  for (int i = 0; i < 30; ++i) {
    const int kinds[] = {component_type::AABBCollider, component_type::SphereCollider,
                         component_type::CapsuleCollider};
    things.push_back(Make("T" + std::to_string(i), kinds[i % 3], Vector3f{static_cast<float>(i), 0, 0}));
  }
  ASSERT_EQ(tree.LeafCount(), 30u);
  const unsigned allocated = tree.allocatedNodeCount;
  const std::vector<unsigned> before = CheckTree(tree);
  for (int i = 0; i < 30; i += 2) factory().QueueEntityDestroy(things[i].entity->mID, things[i].entity);
  factory().Update();
  EXPECT_EQ(tree.LeafCount(), 15u);
  EXPECT_EQ(tree.allocatedNodeCount, allocated);
  EXPECT_EQ(CheckTree(tree), before);
  for (int i = 0; i < 30; ++i) {
    const c_Collider* dead = i % 2 == 0 ? things[i].collider : nullptr;
    if (!dead) continue;
    EXPECT_FALSE(tree.Contains(dead));
    for (const AABBNode& node : tree.nodes) EXPECT_NE(node.object, dead);
  }
  for (int i = 1; i < 30; i += 2) EXPECT_TRUE(tree.Contains(things[i].collider));
}

}  // namespace

// The queries' own tree: leaves inserted in grid order keep a logarithmic
// height, removals and refits keep every inner box around its children, and
// a query finds exactly the leaves a test of every box finds.
TEST(DynamicBoxTree, BalancedValidAndExactThroughInsertsRemovalsAndRefits) {
  using Tree = DynamicBoxTree<float>;
  Tree tree;
  std::vector<Tree::Box> boxes;
  std::vector<int> leaves;
  for (int i = 0; i < 200; ++i) {
    for (int j = 0; j < 10; ++j) {
      Tree::Box b;
      b.lo = {static_cast<float>(i), 0.0f, static_cast<float>(j)};
      b.hi = {static_cast<float>(i) + 0.9f, 1.0f, static_cast<float>(j) + 0.9f};
      boxes.push_back(b);
      leaves.push_back(tree.Insert(b, static_cast<uint32_t>(boxes.size() - 1)));
    }
  }
  ASSERT_TRUE(tree.Valid());
  EXPECT_LE(tree.Height(), 2 * 11 + 2) << "2000 leaves in grid order";

  std::mt19937 rng(3);
  std::uniform_real_distribution<float> coord(-5.0f, 205.0f), shift(-2.0f, 2.0f);
  std::vector<bool> alive(boxes.size(), true);
  auto check = [&] {
    ASSERT_TRUE(tree.Valid());
    for (int q = 0; q < 50; ++q) {
      Tree::Box probe;
      const float x = coord(rng), z = coord(rng) / 20.0f;
      probe.lo = {x, 0.5f, z};
      probe.hi = {x + 3.0f, 0.6f, z + 1.5f};
      auto meets = [&](const Tree::Box& b) {
        for (int k = 0; k < 3; ++k)
          if (b.hi[k] < probe.lo[k] || probe.hi[k] < b.lo[k]) return false;
        return true;
      };
      std::vector<uint32_t> found, want;
      tree.Query(meets, [&](uint32_t p) {
        found.push_back(p);
        return true;
      });
      for (uint32_t i = 0; i < boxes.size(); ++i)
        if (alive[i] && meets(boxes[i])) want.push_back(i);
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, want);
    }
  };
  check();
  // Every third leaf goes.
  for (size_t i = 0; i < boxes.size(); i += 3) {
    tree.Remove(leaves[i]);
    alive[i] = false;
  }
  check();
  // The rest move; the tree is refitted.
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (!alive[i]) continue;
    const float dx = shift(rng);
    boxes[i].lo[0] += dx;
    boxes[i].hi[0] += dx;
    tree.SetLeafBox(leaves[i], boxes[i]);
  }
  tree.Refit();
  check();
  EXPECT_EQ(tree.LeafCount(), static_cast<size_t>(std::count(alive.begin(), alive.end(), true)));
}
