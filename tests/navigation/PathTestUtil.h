#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "Engine/Navigation/NavMeshGraph.h"
#include "Engine/Navigation/c_Pathfinding.h"

// Readable vectors in failure messages.
inline void PrintTo(const Vector3f& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

namespace pathtest {

// A vertex at (x, y, z) of the graph (null when refused).
inline NavNode* Vertex(NavMeshGraph& g, float x, float y, float z, int sourceId = 0) {
  Vector3f p(x, y, z);
  return g.AddVertex(p, sourceId);
}

// Appends the triangle a, b, c (corners in this order) to the graph's mesh.
inline NavPolygon* Triangle(NavMeshGraph& g, NavNode* a, NavNode* b, NavNode* c) {
  auto* t = new NavPolygon(a, b, c);
  g.triangles.push_back(t);
  return t;
}

// Every vertex the triangles use is unvisited.
inline bool AllUnvisited(const NavMeshGraph& g) {
  for (const NavPolygon* t : g.triangles)
    for (const NavNode* v : t->vertices)
      if (v->state != 2) return false;
  return true;
}

inline std::string Describe(const std::vector<Vector3f>& path) {
  std::string s;
  for (const Vector3f& p : path)
    s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ") ";
  return s;
}

}  // namespace pathtest
