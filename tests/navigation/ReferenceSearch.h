#pragma once
// The path search with its open list scanned from the front for the
// smallest f, kept to check the queue-based search against: same seeds, same
// expansions, same lists, same answer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "Engine/Navigation/NavMeshGraph.h"
#include "Engine/Navigation/c_Pathfinding.h"

namespace pathtest {

inline NavPolygon* ScanTriangleAt(const std::vector<NavPolygon*>& triangles, const Vector3f& point) {
  for (NavPolygon* t : triangles)
    if (PointInTriangleXZ(t->vertices, point)) return t;
  return nullptr;
}

inline void ScanRemoveFirst(std::vector<NavNode*>& list, NavNode* node) {
  auto it = std::find(list.begin(), list.end(), node);
  if (it != list.end()) list.erase(it);
}

// Runs the search for `req` over the graph; answers its code, fills
// req.path and leaves every listed vertex unvisited.
inline int ScanAStar(PathRequest& req, NavMeshGraph& graph) {
  std::vector<NavNode*> openList, closedList;
  req.path.clear();
  const Vector3f start = req.start;
  const Vector3f goal = req.goal;
  auto finite = [](const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  if (!finite(start) || !finite(goal)) return PATH_OFF_MESH;
  NavPolygon* startTriangle = ScanTriangleAt(graph.triangles, start);
  NavPolygon* goalTriangle = ScanTriangleAt(graph.triangles, goal);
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
  std::unordered_set<const NavNode*> vertices;
  for (const NavPolygon* t : graph.triangles)
    for (const NavNode* v : t->vertices) vertices.insert(v);
  const uint64_t vertexCount = vertices.size();
  const uint64_t maxPops = std::max<uint64_t>(vertexCount * vertexCount, 16);

  int code = PATH_NONE;
  for (uint64_t pops = 0;; ++pops) {
    if (openList.empty()) break;
    if (pops >= maxPops) {
            break;
    }
    // The smallest f; of equal ones the earliest.
    size_t best = 0;
    for (size_t i = 1; i < openList.size(); ++i)
      if (openList[i]->f < openList[best]->f) best = i;
    std::swap(openList[0], openList[best]);
    NavNode* n = openList.front();
    openList.erase(openList.begin());

    if (PointInTriangleXZ(goalTriangle->vertices, n->position)) {
      // n was taken off the open list without being closed.
      n->state = 2;
      // Up the parent chain from n. Every vertex of the chain is n or listed
      // in one of the lists, so a longer chain would be a loop.
      const size_t limit = openList.size() + closedList.size() + 1;
      std::vector<Vector3f> reversed{goal};
      size_t steps = 0;
      for (const NavNode* p = n; p && steps <= limit; p = p->parent, ++steps) reversed.push_back(p->position);
      if (steps > limit) {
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
        openList.push_back(h);
      } else if (h->f > total) {
        ScanRemoveFirst(h->state == 0 ? openList : closedList, h);
        h->g = tentative;
        h->f = total;
        h->parent = n;
        h->state = 0;
        openList.push_back(h);
      }
    }
    n->state = 1;
    closedList.push_back(n);
  }
  for (NavNode* n : openList) n->state = 2;
  for (NavNode* n : closedList) n->state = 2;
  return code;
}

}  // namespace pathtest
