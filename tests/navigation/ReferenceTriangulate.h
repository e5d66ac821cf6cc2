/*
 * Rebuilds a graph's triangles by incremental insertion, then uses the result to judge the indexed
 * triangulation on the same input. For each level, a huge triangle is laid around the vertices,
 * the vertices are inserted one by one, and what still touches the huge triangle is removed. The
 * comparison prepares two meshes through the same steps, triangulates each its own way, indexes
 * both and reports the first difference. Triangles are raw pointers that the graph holds and this
 * code deletes, while the huge triangles' corner nodes belong to a list the caller supplies.
 */
#pragma once
// The triangulation as a plain scan, kept to check the indexed one against:
// every inserted vertex tests every triangle's circumcircle afresh, in
// double precision, and the list is compacted after every vertex.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/NavMeshGraph.h"

namespace navtest {

// The three corners of a level's super-triangle, from the level's vertices.
inline std::array<Vector3f, 3> SuperCorners(const NavMeshGraph::VertexMap& level, int key) {
  // The level must hold at least one vertex, since the bounds start from its first entry.
  float minX = level.begin()->first.x, maxX = minX, minZ = level.begin()->first.z, maxZ = minZ;
  for (const auto& e : level) {
    minX = std::min(minX, e.first.x);
    maxX = std::max(maxX, e.first.x);
    minZ = std::min(minZ, e.first.z);
    maxZ = std::max(maxZ, e.first.z);
  }
  const float mx = (minX + maxX) * 0.5f, mz = (minZ + maxZ) * 0.5f;
  const float d = std::max(maxZ - minZ, maxX - minX);
  const float y = static_cast<float>(key);
  // Bounds of -10 to 10 on both axes give d = 20 and corners at (-400, -20), (0, 400) and (400,
  // -20) in x and z.
  return {Vector3f(mx - 20.0f * d, y, mz - d), Vector3f(mx, y, mz + 20.0f * d), Vector3f(mx + 20.0f * d, y, mz - d)};
}

// The triangulation scan as the algorithm states it: every inserted vertex
// tests every triangle's circumcircle afresh, in double precision.
inline void ReferenceTriangulate(NavMeshGraph& g, std::vector<std::unique_ptr<NavNode>>& owned) {
  g.ClearTriangles();
  std::vector<int> keys;
  for (const auto& level : g.levels) keys.push_back(level.first);
  for (int key : keys) {
    NavMeshGraph::VertexMap& level = g.levels[key];
    // The loop below erases from the live level, so it walks this copy, which still lists vertices
    // already erased.
    const NavMeshGraph::VertexMap snapshot = level;
    if (snapshot.empty()) continue;
    const std::array<Vector3f, 3> s = SuperCorners(snapshot, key);
    NavNode* super[3];
    for (int i = 0; i < 3; ++i) {
      // Triangles only point at these nodes, so the caller's list must keep them alive while the
      // scan runs.
      owned.push_back(std::make_unique<NavNode>(s[i]));
      super[i] = owned.back().get();
      super[i]->sourceId = -1;
    }
    g.triangles.push_back(new NavPolygon(super[0], super[1], super[2]));
    for (const auto& entry : snapshot) {
      NavNode* v = entry.second;
      std::vector<NavEdge> edges;
      // The list also holds triangles left by earlier levels. A vertex at height 2 can therefore
      // break up triangles at height 0, while one at height 3 cannot, because the limit is strict.
      for (NavPolygon* t : g.triangles) {
        bool inRange = true;
        for (const NavNode* w : t->vertices) {
          const float dy = v->position.y - w->position.y;
          if (!(-3.0f < dy && dy < 3.0f)) inRange = false;
        }
        if (!inRange) continue;
        const double ax = t->vertices[0]->position.x, az = t->vertices[0]->position.z;
        const double bx = t->vertices[1]->position.x, bz = t->vertices[1]->position.z;
        const double cx = t->vertices[2]->position.x, cz = t->vertices[2]->position.z;
        const double e = bx * bx - ax * ax + bz * bz - az * az;
        const double f = cx * cx - ax * ax + cz * cz - az * az;
        const double den = (cz - az) * (bx - ax) - (cx - ax) * (bz - az);
        // Corners in a line have no circumcircle, so such a triangle is kept and the division by
        // zero avoided.
        if (den == 0.0) continue;
        const double ox = ((az - bz) * f + e * (cz - az)) / (2.0 * den);
        const double oz = (f * (bx - ax) + (ax - cx) * e) / (2.0 * den);
        const double vx = v->position.x, vz = v->position.z;
        // A vertex exactly on the circle counts as inside. Corners (0,0), (2,0), (0,2) give den 4,
        // centre (1,1) and squared radius 2, so a vertex at (2,2) marks the triangle bad.
        if ((ax - ox) * (ax - ox) + (az - oz) * (az - oz) >= (vx - ox) * (vx - ox) + (vz - oz) * (vz - oz)) {
          t->bad = true;
          // Edges are copied because their triangles are deleted before the edges are used.
          for (const NavEdge& x : t->edges) edges.push_back(x);
        }
      }
      std::vector<NavPolygon*> kept;
      for (NavPolygon* t : g.triangles) {
        if (!t->bad) {
          kept.push_back(t);
          continue;
        }
        // Only the current level's map loses these corners; those that end up in a surviving
        // triangle are put back at the end.
        for (const NavNode* w : t->vertices) level.erase(w->position);
        delete t;
      }
      g.triangles = kept;
      for (const NavEdge& x : edges) {
        // An edge counts itself, so 1 means it borders the hole. Two bad triangles sharing a side
        // give six edges; the shared one counts 2 both times, leaving four to join to the vertex.
        const auto twins = std::count_if(edges.begin(), edges.end(), [&](const NavEdge& y) {
          return (x.first == y.first && x.second == y.second) || (x.first == y.second && x.second == y.first);
        });
        if (twins > 1) continue;
        // No triangle is made whose three corners share one source, so that part of the hole stays
        // open.
        if (x.first->sourceId == v->sourceId && x.second->sourceId == v->sourceId) continue;
        auto* t = new NavPolygon(x.first, x.second, v);
        t->sourceId = v->sourceId;
        g.triangles.push_back(t);
      }
    }
    std::vector<NavPolygon*> kept;
    for (NavPolygon* t : g.triangles) {
      if (NavPolygon::HasVertexNear(*t, s[0]) || NavPolygon::HasVertexNear(*t, s[1]) ||
          NavPolygon::HasVertexNear(*t, s[2]))
        delete t;
      else
        kept.push_back(t);
    }
    g.triangles = kept;
  }
  // This waits until all levels are done, since a later level can still delete an earlier one's
  // triangles. emplace leaves an entry already present as it is.
  for (NavPolygon* t : g.triangles)
    for (NavNode* w : t->vertices) g.levels[NavLevelKey(w->position.y)].emplace(w->position, w);
}


// Builds `mesh` twice from the level as it stands, once with the graph's
// merge and triangulation and once with the merge searching every pair of
// outlines and the scan above, and compares the triangles (in
// order, corners in order, sources), the outlines, the level maps and the
// neighbour lists.
// Returns an empty string when they agree, else what differs.
inline std::string CompareBuildWithReference(NavMesh& mesh) {
  NavMesh twin;
  twin.ID = mesh.ID;
  twin.offset = mesh.offset;
  // Copied before either mesh is prepared, because a build may sort the list and the floor match
  // depends on which point is first.
  twin.InputPoints = mesh.InputPoints;
  twin.graph.mUseOutlineBounds = false;
  for (NavMesh* m : {&mesh, &twin}) {
    m->graph.Clear();
    // With too few points the result is empty, meaning agreement, and the mesh's graph is left
    // cleared.
    if (m->InputPoints.size() < 4) return {};
    m->AssignInputPointsToLevel();
    m->CollectWalkableAndObstacles();
    m->graph.MergeOverlappingOutlines();
  }
  std::vector<std::unique_ptr<NavNode>> owned;
  mesh.graph.Triangulate();
  ReferenceTriangulate(twin.graph, owned);
  // Both graphs must be indexed before the ids and neighbour lists are compared.
  mesh.graph.IndexGraph();
  twin.graph.IndexGraph();
  const NavMeshGraph& a = mesh.graph;
  const NavMeshGraph& b = twin.graph;
  if (a.triangles.size() != b.triangles.size()) return "triangle counts differ";
  for (size_t i = 0; i < a.triangles.size(); ++i) {
    const NavPolygon& x = *a.triangles[i];
    const NavPolygon& y = *b.triangles[i];
    if (x.sourceId != y.sourceId) return "sources differ";
    for (size_t k = 0; k < 3; ++k) {
      // The graphs own separate nodes, so positions and ids are compared, not pointers, and with
      // no tolerance.
      if (x.vertices[k]->position != y.vertices[k]->position) return "corners differ";
      if (x.vertices[k]->id != y.vertices[k]->id) return "vertex ids differ";
      const auto& nx = x.vertices[k]->neighbours;
      const auto& ny = y.vertices[k]->neighbours;
      if (nx.size() != ny.size()) return "neighbour counts differ";
      for (size_t j = 0; j < nx.size(); ++j)
        if (nx[j]->position != ny[j]->position) return "neighbours differ";
    }
  }
  if (a.outlines.size() != b.outlines.size()) return "outline counts differ";
  for (size_t i = 0; i < a.outlines.size(); ++i) {
    const auto& x = a.outlines[i]->edges;
    const auto& y = b.outlines[i]->edges;
    if (x.size() != y.size()) return "outline edge counts differ";
    for (size_t k = 0; k < x.size(); ++k)
      if (x[k].first->position != y[k].first->position || x[k].second->position != y[k].second->position)
        return "outline edges differ";
  }
  if (a.levels.size() != b.levels.size()) return "level counts differ";
  // Equal sizes, checked first here and for the inner maps, let one end test serve both iterators.
  for (auto i = a.levels.begin(), j = b.levels.begin(); i != a.levels.end(); ++i, ++j) {
    if (i->first != j->first || i->second.size() != j->second.size()) return "levels differ";
    for (auto u = i->second.begin(), w = j->second.begin(); u != i->second.end(); ++u, ++w)
      if (!(u->first == w->first)) return "level vertices differ";
  }
  twin.graph.ClearTriangles();
  return {};
}

}  // namespace navtest
