#pragma once
#include "Editor/BaseWindow.h"

class NavMesh;

// The "NavMesh Window": the logic system's navigation meshes by ID, the
// chosen mesh's input points, its triangles shown and hidden, its file
// saved, and new meshes created.
class NavMeshWindow : public BaseWindow {
 public:
  void Draw() override;
  std::string GetName() override { return "NavMeshWindow"; }

  // "Toggle NavMesh": shows the mesh's last triangles as debug lines, or
  // hides them (every debug line goes).
  static void ToggleDebugLines(NavMesh& mesh);
  // "Save NavMesh": writes "Assets/Serialization/NavMesh/NavMesh <ID>" when
  // the mesh has more than two input points; logs otherwise.
  static void Save(NavMesh& mesh);
};
