#include "Engine/Physics/BoxQueryTree.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "Engine/Core/FieldWrites.h"
#include "Engine/Physics/c_AABBCollider.h"

namespace {

bool IsWorldAxes(const std::array<Vector3f, 3>& axes) {
  static const std::array<Vector3f, 3> world{Vector3f{1, 0, 0}, Vector3f{0, 1, 0}, Vector3f{0, 0, 1}};
  return std::memcmp(axes.data(), world.data(), sizeof(world)) == 0;
}

// The margin by which a node's box is widened for the inside test: far more
// than the rounding that separates |origin - centre| <= extent from
// centre - extent <= origin <= centre + extent, and never less for a node
// than for a box inside it.
inline float Margin(float lo, float hi, float at) {
  return std::max({std::fabs(lo), std::fabs(hi), std::fabs(at)}) * 0x1p-20f + 1e-30f;
}

bool MayContain(const BoxQueryTree::Tree::Box& box, const Vector3f& point) {
  const float p[3] = {point.x, point.y, point.z};
  for (int k = 0; k < 3; ++k) {
    const float margin = Margin(box.lo[k], box.hi[k], p[k]);
    if (!(box.lo[k] - margin <= p[k] && p[k] <= box.hi[k] + margin)) return false;
  }
  return true;
}

}  // namespace

// The same arithmetic as the collider's slab test. Subtraction and division
// round monotonically, so a box that holds another gets an entry distance no
// larger and an exit distance no smaller: whatever passes the collider's
// test passes this one at every ancestor. The entry may lie behind the
// origin here (the origin may be inside the node).
bool BoxQueryTree::Slab(const Tree::Box& box, const Vector3f& origin, const Vector3f& direction, float& enter) {
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  float exit = FLT_MAX;
  enter = -FLT_MAX;
  for (size_t k = 0; k < 3; ++k) {
    if (d[k] > 0.0f) {
      enter = std::max(enter, (box.lo[k] - o[k]) / d[k]);
      exit = std::min(exit, (box.hi[k] - o[k]) / d[k]);
    } else if (d[k] < 0.0f) {
      enter = std::max(enter, (box.hi[k] - o[k]) / d[k]);
      exit = std::min(exit, (box.lo[k] - o[k]) / d[k]);
    } else if (!(box.lo[k] <= o[k] && o[k] <= box.hi[k])) {
      return false;
    }
  }
  return enter <= exit && exit >= 0.0f;
}

BoxQueryTree::Shape BoxQueryTree::ShapeOf(const c_AABBCollider& collider) {
  return Shape{collider.mCentre, collider.mAxes, collider.mExtents};
}

bool BoxQueryTree::SameShape(const Shape& a, const Shape& b) {
  // Bit for bit: a NaN written again is no change, a zero of the other sign
  // is one (harmless either way).
  return std::memcmp(&a.centre, &b.centre, sizeof(Vector3f)) == 0 &&
         std::memcmp(&a.extents, &b.extents, sizeof(Vector3f)) == 0 &&
         std::memcmp(a.axes.data(), b.axes.data(), sizeof(a.axes)) == 0;
}

bool BoxQueryTree::LeafBoxOf(const Shape& shape, Tree::Box& box) {
  if (!IsWorldAxes(shape.axes)) return false;
  const Vector3f lower = shape.centre - shape.extents;
  const Vector3f upper = shape.centre + shape.extents;
  const float lo[3] = {lower.x, lower.y, lower.z};
  const float hi[3] = {upper.x, upper.y, upper.z};
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(lo[k]) || !std::isfinite(hi[k])) return false;
    // Negative extents: a box that no ray hits, held the right way round.
    box.lo[static_cast<size_t>(k)] = std::min(lo[k], hi[k]);
    box.hi[static_cast<size_t>(k)] = std::max(lo[k], hi[k]);
  }
  return true;
}

void BoxQueryTree::Place(Entry& entry, uint32_t index, bool reinsert) {
  Tree::Box box;
  const bool regular = LeafBoxOf(entry.shape, box);
  if (entry.leaf != Tree::kNull && (!regular || reinsert)) {
    mTree.Remove(entry.leaf);
    entry.leaf = Tree::kNull;
  }
  if (!regular) return;
  if (entry.leaf == Tree::kNull) {
    entry.leaf = mTree.Insert(box, index);
  } else {
    mTree.SetLeafBox(entry.leaf, box);
  }
}

void BoxQueryTree::CollectIrregular() {
  mIrregular.clear();
  for (size_t i = 0; i < mEntries.size(); ++i)
    if (mEntries[i].leaf == Tree::kNull) mIrregular.push_back(static_cast<uint32_t>(i));
}

void BoxQueryTree::Sync(const std::vector<c_AABBCollider*>& list) {
  if (mLooked && mShapeEdits == c_AABBCollider::ShapeEdits() && mFieldWrites == g_FieldWrites &&
      list.size() == mEntries.size()) {
    return;
  }
  mLooked = true;
  mShapeEdits = c_AABBCollider::ShapeEdits();
  mFieldWrites = g_FieldWrites;
  bool sameList = list.size() == mEntries.size();
  mChanged.clear();
  for (size_t i = 0; sameList && i < list.size(); ++i) {
    const c_AABBCollider* c = list[i];
    if (mEntries[i].collider != c) {
      sameList = false;
      break;
    }
    if (!SameShape(ShapeOf(*c), mEntries[i].shape)) mChanged.push_back(static_cast<uint32_t>(i));
  }
  if (!sameList) {
    Rebuild(list);
    return;
  }
  if (mChanged.empty()) return;
  // A few movers are put in again where they now belong, which keeps the
  // tree as good as new; many are refitted in place, which is cheaper.
  const bool reinsert = mChanged.size() * 64 <= mEntries.size() + 64;
  for (uint32_t i : mChanged) {
    mEntries[i].shape = ShapeOf(*list[i]);
    Place(mEntries[i], i, reinsert);
  }
  if (!reinsert) mTree.Refit();
  CollectIrregular();
}

// Entries are matched to the list by collider; those still listed keep their
// leaves (renumbered), the others leave the tree and new ones enter it.
void BoxQueryTree::Rebuild(const std::vector<c_AABBCollider*>& list) {
  std::unordered_map<const c_AABBCollider*, Entry> previous;
  previous.reserve(mEntries.size());
  for (Entry& e : mEntries) previous.emplace(e.collider, e);
  std::vector<Entry> entries(list.size());
  size_t moved = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const uint32_t index = static_cast<uint32_t>(i);
    Entry& entry = entries[i];
    auto it = previous.find(list[i]);
    const Shape now = ShapeOf(*list[i]);
    if (it == previous.end()) {
      entry.collider = list[i];
      entry.shape = now;
      Place(entry, index, true);
      continue;
    }
    entry = it->second;
    previous.erase(it);
    if (entry.leaf != Tree::kNull) mTree.SetPayload(entry.leaf, index);
    if (!SameShape(now, entry.shape)) {
      entry.shape = now;
      Place(entry, index, false);
      ++moved;
    }
  }
  for (auto& [collider, entry] : previous)
    if (entry.leaf != Tree::kNull) mTree.Remove(entry.leaf);
  if (moved) mTree.Refit();
  mEntries.swap(entries);
  CollectIrregular();
}

void BoxQueryTree::Candidates(const Vector3f& origin, const Vector3f& direction, bool withRay,
                              std::vector<uint32_t>& out) const {
  out.assign(mIrregular.begin(), mIrregular.end());
  mTree.Query(
      [&](const Tree::Box& box) {
        float enter;
        return MayContain(box, origin) || (withRay && Slab(box, origin, direction, enter));
      },
      [&](uint32_t index) {
        out.push_back(index);
        return true;
      });
  std::sort(out.begin(), out.end());
}
