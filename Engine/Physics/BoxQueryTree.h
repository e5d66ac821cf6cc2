#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "Engine/Math/DynamicBoxTree.h"
#include "Engine/Math/Vector.h"

class c_AABBCollider;

// The box colliders' world boxes (mCentre +- mExtents) in a bounding-volume
// tree, for the ray queries. Each leaf carries its collider's position in
// the manager's list, so that a query can break ties as a walk of the list
// would.
//
// Sync looks at the list again only when something may have changed since
// the last look: a box collider was made or destroyed, a shape changed in
// its collider's update or was marked changed (c_AABBCollider::ShapeEdits),
// a script or the property layer wrote a field (g_FieldWrites), or the
// list's length changed. It then reads every collider's centre, axes and
// extents and compares them bit for bit with the copy taken at the last
// look; colliders added, removed or moved in the list are found the same
// way. A few changed leaves are taken out and put in again; when many
// changed, the tree is refitted in place.
//
// Boxes the tree cannot bound exactly are kept beside it and offered to
// every query: those whose bounds are not finite, and those whose axes are
// not exactly the world axes (the camera's inside test reads the axes).
class BoxQueryTree {
 public:
  using Tree = DynamicBoxTree<float>;

  void Sync(const std::vector<c_AABBCollider*>& list);
  // Looks at the list on the next Sync whatever the counts say.
  void Invalidate() { mLooked = false; }

  // Visits (by list index) every box whose slab test, from `origin` along
  // `direction` (finite), may hit it with an entry distance below `limit`
  // and not above `*best`. `*best` is read at every node, so a visitor that
  // lowers it prunes the rest of the walk. `visit` returns false to stop.
  template <typename Visit>
  void Ray(const Vector3f& origin, const Vector3f& direction, float limit, const float* best, Visit&& visit) const {
    for (uint32_t index : mIrregular)
      if (!visit(index)) return;
    mTree.Query(
        [&](const Tree::Box& box) {
          float enter;
          return Slab(box, origin, direction, enter) && enter < limit && enter <= *best;
        },
        visit);
  }

  // Fills `out`, ascending, with every box that the ray from `origin` along
  // `direction` may hit at any distance ahead, or that may contain `origin`
  // (withRay false: only the latter).
  void Candidates(const Vector3f& origin, const Vector3f& direction, bool withRay, std::vector<uint32_t>& out) const;

  size_t Size() const { return mEntries.size(); }
  const Tree& tree() const { return mTree; }

  // The slab test of a node's box, conservative for every box inside it:
  // whether the ray may meet it ahead of the origin, and its entry distance.
  static bool Slab(const Tree::Box& box, const Vector3f& origin, const Vector3f& direction, float& enter);

 private:
  struct Shape {
    Vector3f centre;
    std::array<Vector3f, 3> axes;
    Vector3f extents;
  };
  struct Entry {
    const c_AABBCollider* collider = nullptr;
    Shape shape;
    int leaf = Tree::kNull;  // kNull: irregular, kept beside the tree
  };

  static Shape ShapeOf(const c_AABBCollider& collider);
  static bool SameShape(const Shape& a, const Shape& b);
  // The box of a shape the tree can hold; false when the shape is irregular.
  static bool LeafBoxOf(const Shape& shape, Tree::Box& box);
  // Gives the entry the shape it now has: a leaf of the right box, or none.
  void Place(Entry& entry, uint32_t index, bool reinsert);
  void Rebuild(const std::vector<c_AABBCollider*>& list);
  void CollectIrregular();

  std::vector<Entry> mEntries;
  std::vector<uint32_t> mIrregular;
  Tree mTree;
  std::vector<uint32_t> mChanged;
  // The counts at the last look.
  bool mLooked = false;
  uint64_t mShapeEdits = 0;
  uint64_t mFieldWrites = 0;
};
