#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// A dynamic bounding-volume hierarchy of axis-aligned boxes in three
// dimensions. Each leaf carries a caller's number. Leaves are inserted where
// the surface-area heuristic finds them cheapest and the tree is rebalanced
// by rotations on the way back up, so its height stays logarithmic whatever
// the order of the insertions. Boxes are stored exactly as given: no margin
// is added, so a query that prunes with a box test sees every leaf whose box
// passes that test.
template <typename T>
class DynamicBoxTree {
 public:
  struct Box {
    std::array<T, 3> lo{};
    std::array<T, 3> hi{};

    static Box Merge(const Box& a, const Box& b) {
      Box m;
      for (int k = 0; k < 3; ++k) {
        m.lo[k] = std::min(a.lo[k], b.lo[k]);
        m.hi[k] = std::max(a.hi[k], b.hi[k]);
      }
      return m;
    }
    // Half the surface area: the heuristic's cost.
    T HalfArea() const {
      const T dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
      return dx * dy + dx * dz + dy * dz;
    }
    bool Contains(const Box& o) const {
      for (int k = 0; k < 3; ++k)
        if (o.lo[k] < lo[k] || o.hi[k] > hi[k]) return false;
      return true;
    }
  };

  static constexpr int kNull = -1;

  // Adds a leaf; returns its handle, valid until it is removed.
  int Insert(const Box& box, uint32_t payload) {
    const int leaf = Allocate();
    mNodes[leaf].box = box;
    mNodes[leaf].payload = payload;
    mNodes[leaf].height = 0;
    InsertLeaf(leaf);
    ++mLeafCount;
    return leaf;
  }

  void Remove(int leaf) {
    RemoveLeaf(leaf);
    Free(leaf);
    --mLeafCount;
  }

  void Clear() {
    mNodes.clear();
    mRoot = kNull;
    mFree = kNull;
    mLeafCount = 0;
  }

  // Changes a leaf's box without touching the inner nodes; Refit() must run
  // before the next query.
  void SetLeafBox(int leaf, const Box& box) { mNodes[leaf].box = box; }

  // Recomputes every inner box from its children, bottom up.
  void Refit() {
    if (mRoot == kNull) return;
    // Post-order: a node is visited after both its children.
    mStack.clear();
    mOrder.clear();
    mStack.push_back(mRoot);
    while (!mStack.empty()) {
      const int n = mStack.back();
      mStack.pop_back();
      if (IsLeaf(n)) continue;
      mOrder.push_back(n);
      mStack.push_back(mNodes[n].child1);
      mStack.push_back(mNodes[n].child2);
    }
    for (size_t i = mOrder.size(); i-- > 0;) {
      Node& n = mNodes[mOrder[i]];
      n.box = Box::Merge(mNodes[n.child1].box, mNodes[n.child2].box);
    }
  }

  // Visits the payload of every leaf whose box, and whose ancestors' boxes,
  // pass `overlaps`. `visit` returns false to stop the walk.
  template <typename Overlaps, typename Visit>
  void Query(Overlaps&& overlaps, Visit&& visit) const {
    if (mRoot == kNull) return;
    std::vector<int>& stack = mQueryStack;
    const size_t base = stack.size();
    stack.push_back(mRoot);
    while (stack.size() > base) {
      const int n = stack.back();
      stack.pop_back();
      const Node& node = mNodes[n];
      if (!overlaps(node.box)) continue;
      if (node.child1 == kNull) {
        if (!visit(node.payload)) break;
        continue;
      }
      stack.push_back(node.child2);
      stack.push_back(node.child1);
    }
    stack.resize(base);
  }

  const Box& LeafBox(int leaf) const { return mNodes[leaf].box; }
  uint32_t Payload(int leaf) const { return mNodes[leaf].payload; }
  void SetPayload(int leaf, uint32_t payload) { mNodes[leaf].payload = payload; }
  int Height() const { return mRoot == kNull ? 0 : mNodes[mRoot].height; }
  size_t LeafCount() const { return mLeafCount; }
  bool Empty() const { return mRoot == kNull; }

  // True when every inner box covers its children, every child names its
  // parent and every height is one more than the larger child's.
  bool Valid() const {
    if (mRoot == kNull) return mLeafCount == 0;
    if (mNodes[mRoot].parent != kNull) return false;
    size_t leaves = 0;
    std::vector<int> stack{mRoot};
    while (!stack.empty()) {
      const int n = stack.back();
      stack.pop_back();
      const Node& node = mNodes[n];
      if (node.child1 == kNull) {
        if (node.child2 != kNull || node.height != 0) return false;
        ++leaves;
        continue;
      }
      const Node& a = mNodes[node.child1];
      const Node& b = mNodes[node.child2];
      if (a.parent != n || b.parent != n) return false;
      if (node.height != 1 + std::max(a.height, b.height)) return false;
      if (!node.box.Contains(a.box) || !node.box.Contains(b.box)) return false;
      stack.push_back(node.child1);
      stack.push_back(node.child2);
    }
    return leaves == mLeafCount;
  }

 private:
  struct Node {
    Box box;
    int parent = kNull;
    int child1 = kNull;
    int child2 = kNull;
    int height = 0;  // 0 for a leaf, -1 for a free slot
    uint32_t payload = 0;
  };

  bool IsLeaf(int n) const { return mNodes[n].child1 == kNull; }

  int Allocate() {
    int n;
    if (mFree != kNull) {
      n = mFree;
      mFree = mNodes[n].parent;
    } else {
      n = static_cast<int>(mNodes.size());
      mNodes.emplace_back();
    }
    mNodes[n] = Node{};
    return n;
  }

  void Free(int n) {
    mNodes[n].parent = mFree;
    mNodes[n].height = -1;
    mFree = n;
  }

  void InsertLeaf(int leaf) {
    if (mRoot == kNull) {
      mRoot = leaf;
      mNodes[leaf].parent = kNull;
      return;
    }
    // The sibling of least cost: the area of the new parent plus the growth
    // the insertion causes in every ancestor.
    const Box leafBox = mNodes[leaf].box;
    int index = mRoot;
    while (!IsLeaf(index)) {
      const Node& node = mNodes[index];
      const T area = node.box.HalfArea();
      const T combined = Box::Merge(node.box, leafBox).HalfArea();
      const T cost = 2 * combined;
      const T inheritance = 2 * (combined - area);
      auto childCost = [&](int c) {
        const Box merged = Box::Merge(leafBox, mNodes[c].box);
        if (IsLeaf(c)) return merged.HalfArea() + inheritance;
        return merged.HalfArea() - mNodes[c].box.HalfArea() + inheritance;
      };
      const T cost1 = childCost(node.child1);
      const T cost2 = childCost(node.child2);
      if (cost < cost1 && cost < cost2) break;
      index = cost1 < cost2 ? node.child1 : node.child2;
    }
    const int sibling = index;
    const int oldParent = mNodes[sibling].parent;
    const int newParent = Allocate();
    mNodes[newParent].parent = oldParent;
    mNodes[newParent].box = Box::Merge(leafBox, mNodes[sibling].box);
    mNodes[newParent].height = mNodes[sibling].height + 1;
    mNodes[newParent].child1 = sibling;
    mNodes[newParent].child2 = leaf;
    mNodes[sibling].parent = newParent;
    mNodes[leaf].parent = newParent;
    if (oldParent == kNull) {
      mRoot = newParent;
    } else if (mNodes[oldParent].child1 == sibling) {
      mNodes[oldParent].child1 = newParent;
    } else {
      mNodes[oldParent].child2 = newParent;
    }
    FixUpwards(mNodes[leaf].parent);
  }

  void RemoveLeaf(int leaf) {
    if (leaf == mRoot) {
      mRoot = kNull;
      return;
    }
    const int parent = mNodes[leaf].parent;
    const int grandParent = mNodes[parent].parent;
    const int sibling = mNodes[parent].child1 == leaf ? mNodes[parent].child2 : mNodes[parent].child1;
    if (grandParent == kNull) {
      mRoot = sibling;
      mNodes[sibling].parent = kNull;
      Free(parent);
      return;
    }
    if (mNodes[grandParent].child1 == parent)
      mNodes[grandParent].child1 = sibling;
    else
      mNodes[grandParent].child2 = sibling;
    mNodes[sibling].parent = grandParent;
    Free(parent);
    FixUpwards(grandParent);
  }

  // Rebalances and refits every node from `index` up to the root.
  void FixUpwards(int index) {
    while (index != kNull) {
      index = Balance(index);
      Node& node = mNodes[index];
      node.height = 1 + std::max(mNodes[node.child1].height, mNodes[node.child2].height);
      node.box = Box::Merge(mNodes[node.child1].box, mNodes[node.child2].box);
      index = node.parent;
    }
  }

  // When one child of a is two levels taller than the other, lifts the
  // taller child into a's place (a left rotation or a right rotation) and
  // returns the node now at that place; otherwise returns a.
  int Balance(int a) {
    Node& A = mNodes[a];
    if (A.child1 == kNull || A.height < 2) return a;
    const int b = A.child1;
    const int c = A.child2;
    const int balance = mNodes[c].height - mNodes[b].height;
    if (balance > 1) return Rotate(a, c);
    if (balance < -1) return Rotate(a, b);
    return a;
  }

  // Lifts `up`, the taller child of a, into a's place. The taller
  // grandchild stays under `up`, the shorter one moves to a.
  int Rotate(int a, int up) {
    Node& A = mNodes[a];
    Node& U = mNodes[up];
    const int f = U.child1;
    const int g = U.child2;
    U.child1 = a;
    U.parent = A.parent;
    A.parent = up;
    if (U.parent == kNull) {
      mRoot = up;
    } else if (mNodes[U.parent].child1 == a) {
      mNodes[U.parent].child1 = up;
    } else {
      mNodes[U.parent].child2 = up;
    }
    const bool fTaller = mNodes[f].height > mNodes[g].height;
    const int keep = fTaller ? f : g;
    const int move = fTaller ? g : f;
    U.child2 = keep;
    if (A.child1 == up)
      A.child1 = move;
    else
      A.child2 = move;
    mNodes[move].parent = a;
    A.box = Box::Merge(mNodes[A.child1].box, mNodes[A.child2].box);
    A.height = 1 + std::max(mNodes[A.child1].height, mNodes[A.child2].height);
    U.box = Box::Merge(A.box, mNodes[keep].box);
    U.height = 1 + std::max(A.height, mNodes[keep].height);
    return up;
  }

  std::vector<Node> mNodes;
  int mRoot = kNull;
  int mFree = kNull;
  size_t mLeafCount = 0;
  std::vector<int> mStack;
  std::vector<int> mOrder;
  mutable std::vector<int> mQueryStack;
};
