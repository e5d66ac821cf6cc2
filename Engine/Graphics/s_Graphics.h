#pragma once
#include <array>
#include <vector>

#include "Engine/Core/SystemBase.h"
#include "Engine/Math/Vector.h"

class s_Graphics : public SystemBase {
 public:
  ~s_Graphics() override;
  std::string GetName() override;
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  void OnSceneStart() override;
  void Update() override;
  void OnSceneLoad() override;
  void Shutdown() override;

  // Gameplay flags: the follow camera holds still while either of the first
  // two is set; the instanced draw reads noShadows.
  bool lightEditMode = false;
  bool doorPanActive = false;
  bool noShadows = false;

  // Flat shadow quads pushed by the gameplay logic, two triangles per quad.
  std::vector<std::array<Vector3f, 3>> shadowQuadTriangles;
  // Line segments of the navigation-mesh display (24 bytes each).
  std::vector<std::array<Vector3f, 2>> debugLines;
};

extern s_Graphics* g_s_Graphics;

// Recomputes the projection of every camera component (after a resize).
void UpdateCameraProjections();
