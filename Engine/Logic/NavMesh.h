#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Math/Vector.h"
#include "Engine/Property/Properties.h"

// One navigation mesh of a level: the corner points a designer places in the
// editor, the clearance kept around obstacles, and the graph built from the
// level's boxes inside those points. Owned by the logic system; its table is
// the content of a navigation-mesh file.
class NavMesh : public property::base {
 public:
  NavMesh() = default;
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;
  ~NavMesh() override = default;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  // Set while the editor draws the mesh's triangles; not saved.
  uint8_t showDebug = 0;
  // The logic system's next mesh id when the mesh was made: its position in
  // the mesh list.
  int32_t ID = 0;
  // Clearance added around every box on x and z (y is not used).
  Vector3f offset{0.5f, 0.5f, 0.5f};
  // `graph` (a NavMeshGraph: height levels, vertices, outlines, triangles)
  // goes here; the mesh owns it and clears it when it is destroyed.
  // The editor-placed points, in order.
  std::vector<Vector3f> InputPoints;
};
