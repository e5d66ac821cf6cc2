#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/c_Light.h"
#include "Engine/Graphics/c_SkyBox.h"
#include "Engine/Graphics/DebugShapeQueue.h"
#include "Engine/Graphics/SpriteSheet.h"
#include "Engine/Math/Vector.h"

class s_Graphics : public SystemBase {
 public:
  // Empties the instance groups (their members are filed nowhere after it).
  ~s_Graphics() override;
  std::string GetName() override;
  // Enters the graphics (0), sky-box (11), light (15) and camera (2)
  // managers in the factory's registry, in that order.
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

  ComponentManager<c_Graphics> graphicsManager;
  ComponentManager<c_SkyBox> skyBoxManager;
  ComponentManager<c_BaseLight> lightManager;
  ComponentManager<c_Camera> cameraManager;

  // Every c_Graphics grouped by the model file name it was filed under.
  std::map<std::string, std::vector<c_Graphics*>> instanceGroups;
  // Files the component in the group of its current model name (taking it
  // out of any group it was in) and remembers that name.
  void AddToInstanceGroup(c_Graphics* graphics);
  // Takes the component out of the group it was filed under, by the name
  // remembered at filing (its model may have changed since). Exactly one
  // entry goes; nothing when it is filed nowhere or its group is gone.
  void RemoveFromInstanceGroup(c_Graphics* graphics);
  // Empties every group.
  void ClearInstanceGroups();

  // The sprite sheets by texture name (read from their files, made by the
  // editor, or built for an interface element).
  std::map<std::string, SpriteSheet> spriteSheets;

  // Flat shadow quads pushed by the gameplay logic, two triangles per quad.
  std::vector<std::array<Vector3f, 3>> shadowQuadTriangles;
  // Line segments of the navigation-mesh display (24 bytes each).
  std::vector<std::array<Vector3f, 2>> debugLines;
  // Wire shapes queued for the next scene pass.
  DebugShapeQueue debugQueue;
};

extern s_Graphics* g_s_Graphics;

// Recomputes the projection of every camera component (after a resize).
void UpdateCameraProjections();
