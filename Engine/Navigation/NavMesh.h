#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Math/Vector.h"
#include "Engine/Navigation/NavMeshGraph.h"
#include "Engine/Property/Properties.h"

class c_AABBCollider;
class c_Transform;

// One navigation mesh of a level: the corner points a designer places in the
// editor, the clearance kept around obstacles, and the graph built from the
// level's boxes inside those points. Owned by the logic system; its table is
// the content of a navigation-mesh file.
class NavMesh : public property::base {
 public:
  NavMesh() = default;
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;
  ~NavMesh() override;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  // Rebuilds the graph from the input points, the offset and the level's
  // boxes as they stand now. When all of these (see BuildInputs) are what
  // the last build read and the graph is as that build left it but for its
  // triangles being emptied, that build is kept: its triangles are made
  // again and every vertex's search fields are reset as after a build.
  // Otherwise the previous build is freed whole first, so no vertex, outline
  // or triangle of it survives (pointers to them die here).
  // Then: the input points go in on the level of the floor they lie on, the
  // walkable and obstacle boxes inside the rectangle of the points add their
  // grown outlines, overlapping outlines are merged, every level is
  // triangulated and the graph is numbered. With fewer than four input
  // points there is no rectangle: the graph stays empty and the engine log
  // says so once (until a build succeeds again).
  void Build();

  // The build's steps; Build runs them in this order on an empty graph.

  // Adds every input point, in list order, as a vertex whose source is the
  // last entity (largest id) tagged "Floor" whose top (position y + scale y)
  // lies within 0.3 of point 0's height; source 0 when none does. The stored
  // points are not changed. Needs at least one point.
  void AssignInputPointsToLevel();
  // Sorts the input points by x (stable), then collects the boxes whose
  // position lies strictly inside the rectangle of the sorted points 0 to 3
  // (x between points 0 and 2, z between points 1 and 3) and adds their
  // outlines: walkable boxes ("Floor", "Platform") first, in the reverse of
  // the order met, then the obstacles in order. Needs at least four points.
  void CollectWalkableAndObstacles();
  // Fills `corners` with the four corners of the box grown by the offset on
  // x and z, at the box's bottom: (+x, +z), (-x, -z), (-x, +z), (+x, -z)
  // around the position. A walkable box then gets its level and outline; an
  // obstacle adds its outline only when the level of its bottom exists. A box
  // whose position, extents or grown corners are not finite, or whose bottom
  // lies beyond the int range, adds nothing (the corners stay empty).
  void MakeGrownCorners(std::vector<NavNode>& corners, const c_Transform& transform, const c_AABBCollider& box,
                        Vector3f grow, bool walkable);
  // Creates the levels of the corners that have none, then adds their
  // outline.
  void AddWalkableCorners(std::vector<NavNode>& corners, int entityId);
  // Adds the convex outline of corners[0..last] (gift wrapping from the
  // corner of the smallest x) as vertices of the entity on the level of the
  // first corner, and one outline polygon of them. The corners are sorted by
  // x (stable). Nothing is added when that level does not exist.
  void AddOutline(std::vector<NavNode>& corners, int last, int entityId);

  // Set while the editor draws the mesh's triangles; not saved.
  uint8_t showDebug = 0;
  // The logic system's next mesh id when the mesh was made: its position in
  // the mesh list.
  int32_t ID = 0;
  // Clearance added around every box on x and z (y is not used).
  Vector3f offset{0.5f, 0.5f, 0.5f};
  // Height levels, vertices, outlines and triangles of the last build.
  NavMeshGraph graph;
  // The editor-placed points, in order; a build sorts them by x.
  std::vector<Vector3f> InputPoints;

 private:
  // Everything a build reads, as raw words: the input points before the
  // sort, the offset, the id and top of every transform-carrying "Floor"
  // entity in entity order, and, for every transform in the transform list
  // whose entity the collection does not pass over by its tag or its
  // graphics and interface components, the entity's id, whether it is
  // walkable, its position and its first box's extents (or that it has
  // none).
  std::vector<uint32_t> BuildInputs() const;

  // The refusal of a build without a rectangle has been logged.
  bool mTooFewPointsLogged = false;
  // What the last complete build read.
  std::vector<uint32_t> mLastInputs;
};
