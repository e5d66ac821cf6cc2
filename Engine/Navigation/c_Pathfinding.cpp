#include "Engine/Navigation/c_Pathfinding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/NavMeshGraph.h"
#include "Engine/Navigation/PathOpenQueue.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_SphereCollider.h"

namespace {

// Area of the triangle p, q, r on x/z.
double AreaXZ(const Vector3f& p, const Vector3f& q, const Vector3f& r) {
  const double cross = (static_cast<double>(q.x) - p.x) * (static_cast<double>(r.z) - p.z) -
                       (static_cast<double>(q.z) - p.z) * (static_cast<double>(r.x) - p.x);
  return std::fabs(cross) * 0.5;
}

bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The first triangle of the list that contains the point, or null.
NavPolygon* TriangleAt(const std::vector<NavPolygon*>& triangles, const Vector3f& point) {
  for (NavPolygon* t : triangles)
    if (PointInTriangleXZ(t->vertices, point)) return t;
  return nullptr;
}

void RemoveFirst(std::vector<NavNode*>& list, NavNode* node) {
  auto it = std::find(list.begin(), list.end(), node);
  if (it != list.end()) list.erase(it);
}

}  // namespace

bool PointInTriangleXZ(const std::vector<NavNode*>& triangle, const Vector3f& point) {
  if (triangle.size() < 3) return false;
  const Vector3f& a = triangle[0]->position;
  const Vector3f& b = triangle[1]->position;
  const Vector3f& c = triangle[2]->position;
  const double whole = AreaXZ(a, b, c);
  const double parts = AreaXZ(point, b, c) + AreaXZ(a, point, c) + AreaXZ(a, b, point);
  return std::fabs(whole - parts) < 0.01;
}

float NavNode::Heuristic(float goalX, float goalZ, int kind, const PathRequest& request) {
  const float dx = std::fabs(goalX - position.x);
  const float dz = std::fabs(goalZ - position.z);
  float value = 0.0f;
  switch (kind) {
    case HEURISTIC_OCTILE: {
      const double lo = std::min(dx, dz);
      const double hi = std::max(dx, dz);
      value = static_cast<float>(lo * 1.414213562 + hi - lo);
      break;
    }
    case HEURISTIC_CHEBYSHEV:
      value = std::max(dx, dz);
      break;
    case HEURISTIC_MANHATTAN:
      value = dx + dz;
      break;
    case HEURISTIC_EUCLIDEAN:
      value = std::sqrt(dx * dx + dz * dz);
      break;
    default:
      return h;
  }
  h = value * request.weight;
  return h;
}

c_Pathfinding::c_Pathfinding() {
  if (g_s_Logic && !g_s_Logic->mNavMeshes.empty() && g_s_Logic->mNavMeshes.front())
    req.meshID = g_s_Logic->mNavMeshes.front()->ID;
}

const property::table& c_Pathfinding::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_Pathfinding>("c_Pathfinding",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<&c_Pathfinding::navmeshID>("navmeshID"),
      // One entry whose name holds a dot: "req" alone names nothing.
      Member<[](c_Pathfinding& p) -> auto& { return p.req.goal; }>("req.goal"));
  return table;
}

NavMesh* c_Pathfinding::Mesh() const {
  if (!g_s_Logic || req.meshID < 0) return nullptr;
  for (NavMesh* mesh : g_s_Logic->mNavMeshes)
    if (mesh && mesh->ID == req.meshID) return mesh;
  return nullptr;
}

void c_Pathfinding::RebuildNavMeshForAgent() {
  NavMesh* mesh = Mesh();
  if (!mesh) return;
  mesh->graph.ClearTriangles();
  float r = 0.0f;
  Entity* owner = g_Engine ? g_Engine->factory.FindEntity(entityID) : nullptr;
  if (owner) {
    // A later kind overrides an earlier one.
    if (auto* box = owner->GetComponent<c_AABBCollider>())
      r = std::sqrt(box->mExtents.x * box->mExtents.x + box->mExtents.z * box->mExtents.z);
    if (auto* sphere = owner->GetComponent<c_SphereCollider>()) r = std::fabs(sphere->mRadius);
    if (auto* capsule = owner->GetComponent<c_CapsuleCollider>()) r = std::fabs(capsule->mRadius);
  }
  mesh->offset = Vector3f(r, 0.0f, r);
  mesh->Build();
}

std::vector<Vector3f> c_Pathfinding::FindPath() {
  req.result = AStar();
  if (req.result == PATH_FOUND || req.result == PATH_SAME_TRIANGLE) return req.path;
  return {};
}

int c_Pathfinding::AStar() {
  NavMesh* mesh = Mesh();
  if (!mesh) {
    req.path.clear();
    return PATH_OFF_MESH;
  }
  return AStar(mesh->graph);
}

void c_Pathfinding::ResetLists() {
  for (NavNode* n : openList) n->state = 2;
  for (NavNode* n : closedList) n->state = 2;
  openList.clear();
  closedList.clear();
}

int c_Pathfinding::AStar(NavMeshGraph& graph) {
  req.path.clear();
  // Every search empties the lists when it ends; entries put there from
  // outside may name vertices of an earlier build and are dropped unread.
  openList.clear();
  closedList.clear();
  const Vector3f start = req.start;
  const Vector3f goal = req.goal;
  if (!Finite(start) || !Finite(goal)) return PATH_OFF_MESH;
  NavPolygon* startTriangle = TriangleAt(graph.triangles, start);
  NavPolygon* goalTriangle = TriangleAt(graph.triangles, goal);
  if (!startTriangle || !goalTriangle) return PATH_OFF_MESH;
  if (startTriangle == goalTriangle) {
    req.path.push_back(goal);
    return PATH_SAME_TRIANGLE;
  }

  // Seeds: the corners of the start triangle, open, with f = h. They start
  // without cost and without parent, as on a freshly built mesh, whatever
  // an earlier search over the same vertices left there.
  for (NavNode* v : startTriangle->vertices) {
    v->Heuristic(goal.x, goal.z, req.heuristic, req);
    v->f = v->h;
    v->g = 0.0f;
    v->parent = nullptr;
    v->state = 0;
  }
  openList = startTriangle->vertices;
  // Every vertex of the start's height level starts at zero cost.
  if (NavLevelKeyDefined(start.y)) {
    auto level = graph.levels.find(NavLevelKey(start.y));
    if (level != graph.levels.end()) {
      for (auto& entry : level->second) {
        NavNode* v = entry.second;
        v->g = v->h = v->f = 0.0f;
        v->parent = nullptr;
      }
    }
  }

  // A search pops each vertex a few times at most; the bound only stops a
  // search that would not end.
  std::vector<const NavNode*> vertices;
  vertices.reserve(3 * graph.triangles.size());
  for (const NavPolygon* t : graph.triangles)
    for (const NavNode* v : t->vertices) vertices.push_back(v);
  std::sort(vertices.begin(), vertices.end());
  const uint64_t vertexCount =
      static_cast<uint64_t>(std::unique(vertices.begin(), vertices.end()) - vertices.begin());
  const uint64_t maxPops = std::max<uint64_t>(vertexCount * vertexCount, 16);

  // The open list as a queue that keeps the list's positions (see
  // PathOpenQueue); the seeds enter in the start triangle's order.
  PathOpenQueue open;
  for (NavNode* v : openList) open.Push(v);
  openList.clear();

  int code = PATH_NONE;
  for (uint64_t pops = 0;; ++pops) {
    if (open.Empty()) break;
    if (pops >= maxPops) {
      if (g_Engine) g_Engine->AddLog("Path search stopped after %llu steps\n", static_cast<unsigned long long>(pops));
      break;
    }
    // The smallest f; of equal ones the earliest. The front entry takes its
    // place.
    NavNode* n = open.PopBest();

    if (PointInTriangleXZ(goalTriangle->vertices, n->position)) {
      // n was taken off the open list without being closed.
      n->state = 2;
      // Up the parent chain from n. Every vertex of the chain is n or listed
      // in one of the lists, so a longer chain would be a loop.
      const size_t limit = open.Size() + closedList.size() + 1;
      std::vector<Vector3f> reversed{goal};
      size_t steps = 0;
      for (const NavNode* p = n; p && steps <= limit; p = p->parent, ++steps) reversed.push_back(p->position);
      if (steps > limit) {
        if (g_Engine) g_Engine->AddLog("Path search found a looping path\n");
        break;
      }
      req.path.assign(reversed.rbegin(), reversed.rend());
      code = PATH_FOUND;
      break;
    }

    for (NavNode* h : n->neighbours) {
      const float dx = h->position.x - n->position.x;
      const float dz = h->position.z - n->position.z;
      const float tentative = n->g + std::sqrt(dx * dx + dz * dz);
      h->Heuristic(goal.x, goal.z, req.heuristic, req);
      const float total = h->h + tentative;
      if (h->state == 2) {
        h->g = tentative;
        h->f = total;
        h->parent = n;
        h->state = 0;
        open.Push(h);
      } else if (h->f > total) {
        if (h->state == 0)
          open.Remove(h);
        else
          RemoveFirst(closedList, h);
        h->g = tentative;
        h->f = total;
        h->parent = n;
        h->state = 0;
        open.Push(h);
      }
    }
    n->state = 1;
    closedList.push_back(n);
  }
  open.ForEach([](NavNode* v) { v->state = 2; });
  ResetLists();
  return code;
}
