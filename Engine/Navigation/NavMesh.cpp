#include "Engine/Navigation/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/Transform/s_Transform.h"
#include "Engine/UI/c_UI.h"

const property::table& NavMesh::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<NavMesh>("NavMesh",
      Member<&NavMesh::ID>("ID"),
      Member<&NavMesh::offset>("offset"),
      Member<&NavMesh::InputPoints>("InputPoints"));
  return table;
}

NavMesh::~NavMesh() { graph.Clear(); }

namespace {

// Input points lie on a floor when its top is less than this above or below
// the first point.
constexpr float kFloorTolerance = 0.3f;

bool IsWalkable(const std::string& tag) { return tag == "Floor" || tag == "Platform"; }

// The transform's entity when the collection looks at it (wherever it
// stands): not tagged "Enemy", "Player" or "Wall", with a graphics component
// and without an interface component. Null otherwise.
Entity* CollectableOwner(FactoryBase& factory, const c_Transform& transform) {
  Entity* entity = factory.FindEntity(transform.entityID);
  if (!entity) return nullptr;
  const std::string& tag = entity->mTag;
  if (tag == "Enemy" || tag == "Player" || tag == "Wall") return nullptr;
  if (!entity->GetComponent<c_Graphics>() || entity->GetUIComponent()) return nullptr;
  return entity;
}

bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Ascending x, x only. A NaN x sorts after every number, so the order stays
// a strict weak one whatever the points hold.
bool XBefore(float a, float b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

}  // namespace

void NavMesh::Build() {
  if (InputPoints.size() >= 4) {
    std::vector<uint32_t> inputs = BuildInputs();
    if (graph.BuildKept() && inputs == mLastInputs) {
      graph.RestoreBuild();
      // The build reads the points and sorts them.
      std::stable_sort(InputPoints.begin(), InputPoints.end(),
                       [](const Vector3f& a, const Vector3f& b) { return XBefore(a.x, b.x); });
      return;
    }
    mLastInputs = std::move(inputs);
  }
  // Nothing of the previous build survives: levels, vertices, outlines and
  // triangles all go.
  graph.Clear();
  if (InputPoints.size() < 4) {
    // Without four points there is no rectangle to collect boxes in. A mesh
    // is rebuilt before every search, so this is said once.
    if (!mTooFewPointsLogged && g_Engine)
      g_Engine->AddLog("Not enough input points to build nav mesh %d\n", static_cast<int>(ID));
    mTooFewPointsLogged = true;
    return;
  }
  mTooFewPointsLogged = false;
  AssignInputPointsToLevel();
  CollectWalkableAndObstacles();
  graph.MergeOverlappingOutlines();
  graph.Triangulate();
  graph.IndexGraph();
  graph.KeepBuild();
}

std::vector<uint32_t> NavMesh::BuildInputs() const {
  std::vector<uint32_t> words;
  auto add = [&](float v) {
    uint32_t w;
    std::memcpy(&w, &v, sizeof w);
    words.push_back(w);
  };
  auto addVector = [&](const Vector3f& v) {
    add(v.x);
    add(v.y);
    add(v.z);
  };
  words.push_back(static_cast<uint32_t>(InputPoints.size()));
  for (const Vector3f& p : InputPoints) addVector(p);
  addVector(offset);
  if (!g_Engine) return words;
  words.push_back(g_s_Transform ? 1u : 0u);
  FactoryBase& factory = g_Engine->factory;
  for (auto& entry : factory.mEntities) {
    Entity& entity = entry.second;
    if (entity.mTag != "Floor") continue;
    const c_Transform* transform = entity.GetComponent<c_Transform>();
    if (!transform) continue;
    words.push_back(static_cast<uint32_t>(entity.mID));
    add(transform->mTrans.y);
    add(transform->mScale.y);
  }
  words.push_back(0xFFFFFFFFu);
  if (!g_s_Transform) return words;
  for (const c_Transform* transform : g_s_Transform->transformManager.mDenseList) {
    Entity* entity = CollectableOwner(factory, *transform);
    if (!entity) continue;
    const std::string& tag = entity->mTag;
    words.push_back(static_cast<uint32_t>(entity->mID));
    words.push_back(IsWalkable(tag) ? 1u : 0u);
    addVector(transform->mTrans);
    const auto* box = static_cast<const c_AABBCollider*>(entity->fGetComponent(component_type::AABBCollider));
    words.push_back(box ? 1u : 0u);
    if (box) addVector(box->mExtents);
  }
  return words;
}

void NavMesh::AssignInputPointsToLevel() {
  if (InputPoints.empty()) return;
  int source = 0;
  if (g_Engine) {
    const float height = InputPoints[0].y;
    // In id order: of several matching floors the one of the largest id wins.
    for (auto& entry : g_Engine->factory.mEntities) {
      Entity& entity = entry.second;
      if (entity.mTag != "Floor") continue;
      const c_Transform* transform = entity.GetComponent<c_Transform>();
      if (!transform) continue;
      const float top = transform->mTrans.y + transform->mScale.y;
      const float gap = top - height;
      if (-kFloorTolerance < gap && gap < kFloorTolerance) source = static_cast<int>(entity.mID);
    }
  }
  for (const Vector3f& point : InputPoints) {
    // AddVertex may move the point onto its level; the stored one stays.
    Vector3f copy = point;
    graph.AddVertex(copy, source);
  }
}

void NavMesh::CollectWalkableAndObstacles() {
  std::stable_sort(InputPoints.begin(), InputPoints.end(),
                   [](const Vector3f& a, const Vector3f& b) { return XBefore(a.x, b.x); });
  if (InputPoints.size() < 4 || !g_Engine || !g_s_Transform) return;
  const float minX = InputPoints[0].x;
  const float maxX = InputPoints[2].x;
  const float minZ = InputPoints[1].z;
  const float maxZ = InputPoints[3].z;
  // Strictly inside: a box on the border is left out.
  auto inside = [&](const Vector3f& p) { return minX < p.x && p.x < maxX && minZ < p.z && p.z < maxZ; };

  FactoryBase& factory = g_Engine->factory;
  // Walkable boxes at the front (latest met first), the others in order.
  std::deque<std::pair<const c_Transform*, Entity*>> collected;
  for (const c_Transform* transform : g_s_Transform->transformManager.mDenseList) {
    Entity* entity = CollectableOwner(factory, *transform);
    if (!entity) continue;
    const std::string& tag = entity->mTag;
    if (!inside(transform->mTrans)) continue;
    if (IsWalkable(tag))
      collected.emplace_front(transform, entity);
    else
      collected.emplace_back(transform, entity);
  }

  std::vector<NavNode> corners;
  for (const auto& [transform, entity] : collected) {
    const auto* box = static_cast<const c_AABBCollider*>(entity->fGetComponent(component_type::AABBCollider));
    // Without a box there are no extents to grow, walkable or not.
    if (!box) continue;
    MakeGrownCorners(corners, *transform, *box, offset, IsWalkable(entity->mTag));
  }
}

void NavMesh::MakeGrownCorners(std::vector<NavNode>& corners, const c_Transform& transform,
                               const c_AABBCollider& box, Vector3f grow, bool walkable) {
  corners.clear();
  const Vector3f& p = transform.mTrans;
  const Vector3f& half = box.mExtents;
  const float bottom = p.y - half.y;
  const float ex = half.x + grow.x;
  const float ez = half.z + grow.z;
  const Vector3f at[4] = {
      {p.x + ex, bottom, p.z + ez},
      {p.x - ex, bottom, p.z - ez},
      {p.x - ex, bottom, p.z + ez},
      {p.x + ex, bottom, p.z - ez},
  };
  // A NaN would break the ordered vertex maps, and the level of an infinite
  // or huge bottom has no integer key.
  if (!Finite(p) || !Finite(half) || !NavLevelKeyDefined(bottom)) return;
  for (const Vector3f& corner : at)
    if (!Finite(corner)) return;
  for (const Vector3f& corner : at) corners.emplace_back(corner);

  const int entityId = static_cast<int>(transform.entityID);
  if (walkable) {
    AddWalkableCorners(corners, entityId);
    return;
  }
  // An obstacle only cuts into a level that something walkable (or the input
  // points) made.
  if (graph.levels.count(NavLevelKey(bottom))) AddOutline(corners, 3, entityId);
}

void NavMesh::AddWalkableCorners(std::vector<NavNode>& corners, int entityId) {
  if (corners.empty()) return;
  for (const NavNode& corner : corners) {
    if (!NavLevelKeyDefined(corner.position.y)) return;
  }
  for (const NavNode& corner : corners) graph.levels[NavLevelKey(corner.position.y)];
  AddOutline(corners, static_cast<int>(corners.size()) - 1, entityId);
}

void NavMesh::AddOutline(std::vector<NavNode>& corners, int last, int entityId) {
  if (last < 0 || corners.empty()) return;
  const size_t n = std::min(corners.size(), static_cast<size_t>(last) + 1);
  std::stable_sort(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(n),
                   [](const NavNode& a, const NavNode& b) { return XBefore(a.position.x, b.position.x); });
  const Vector3f start = corners[0].position;
  if (!NavLevelKeyDefined(start.y)) return;
  const int key = NavLevelKey(start.y);
  if (!graph.levels.count(key)) return;
  const float levelY = static_cast<float>(key);

  // Every outline point sits at the level's height.
  std::vector<Vector3f> outline;
  auto add = [&](const Vector3f& q) {
    const Vector3f at(q.x, levelY, q.z);
    outline.push_back(at);
    Vector3f copy = at;
    // A vertex already at that position (an input point, another box's
    // corner) is shared: the outline lists it.
    graph.AddVertex(copy, entityId);
  };

  // Gift wrapping: from the current point, the next one is the candidate
  // with every other corner on its left (the farthest of collinear ones);
  // the walk ends when it gets back to the start.
  add(start);
  Vector3f current(start.x, levelY, start.z);
  Vector3f best = corners[n > 1 ? 1 : 0].position;
  size_t candidate = n - 1;
  for (size_t test = 0; test < n * n; ++test) {
    const Vector3f& q = corners[candidate].position;
    const float cross = (q.x - current.x) * (best.z - current.z) - (q.z - current.z) * (best.x - current.x);
    if (cross < 0.0f) {
      best = q;
    } else if (cross == 0.0f && (q - current).Length() > (best - current).Length()) {
      best = q;
    }
    if (++candidate < n) continue;
    if (best == start) break;
    add(best);
    current = Vector3f(best.x, levelY, best.z);
    candidate = 0;
  }
  graph.AddPolygon(outline);
}
