#pragma once
#include <array>
#include <vector>

#include "Engine/Navigation/NavMeshGraph.h"

namespace navtest {

// Adds a vertex at (x, y, z) and returns it (null when refused).
inline NavNode* Vertex(NavMeshGraph& g, float x, float y, float z, int sourceId) {
  Vector3f p(x, y, z);
  return g.AddVertex(p, sourceId);
}

// The outline a box's four grown corners give: its level is created first,
// then the corners (-x,-z), (-x,+z), (+x,+z), (+x,-z) around the centre go in
// at the level's height with the box's id, then the outline polygon.
inline NavPolygon* AddBox(NavMeshGraph& g, float cx, float bottom, float cz, float ex, float ez, int id) {
  const int k = NavLevelKey(bottom);
  g.levels[k];
  const float y = static_cast<float>(k);
  const std::vector<Vector3f> points = {
      {cx - ex, y, cz - ez}, {cx - ex, y, cz + ez}, {cx + ex, y, cz + ez}, {cx + ex, y, cz - ez}};
  for (Vector3f p : points) g.AddVertex(p, id);
  return g.AddPolygon(points);
}

struct TriangleRecord {
  std::array<Vector3f, 3> corners;
  int sourceId = 0;
  bool operator==(const TriangleRecord& o) const { return corners == o.corners && sourceId == o.sourceId; }
};

// The triangles in list order, corners in their stored order.
inline std::vector<TriangleRecord> Triangles(const NavMeshGraph& g) {
  std::vector<TriangleRecord> out;
  for (const NavPolygon* t : g.triangles)
    out.push_back({{t->vertices[0]->position, t->vertices[1]->position, t->vertices[2]->position}, t->sourceId});
  return out;
}

inline size_t VertexCount(const NavMeshGraph& g) {
  size_t n = 0;
  for (const auto& level : g.levels) n += level.second.size();
  return n;
}

// Twice the signed area on x/z.
inline double Area2(const Vector3f& a, const Vector3f& b, const Vector3f& c) {
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.z) - a.z) -
         (static_cast<double>(b.z) - a.z) * (static_cast<double>(c.x) - a.x);
}

}  // namespace navtest
