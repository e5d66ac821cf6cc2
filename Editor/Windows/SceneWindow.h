#pragma once
#include "Editor/BaseWindow.h"
#include "Engine/Math/Vector.h"

// The "Scene Window": the level as the editor camera sees it, the
// manipulator of the selection, its collider shapes, picking and the
// archetype drop.
class SceneWindow : public BaseWindow {
 public:
  void Init() override;
  void Draw() override;
  std::string GetName() override { return "Scene"; }
  // The drop target for "ArchetypePayload" on the scene image.
  void HandleArchetypeDrop();

  // The view ray through a screen point of the content rectangle: from the
  // current camera's position, direction not normalised. False while the
  // rectangle is empty or there is no camera.
  bool PointerRay(float mx, float my, Vector3f& origin, Vector3f& direction) const;

  // The current camera's view and projection and the manipulated matrix, in
  // the gizmo's column order.
  float mView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float mProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float mGizmoMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // 0 translate, 1 rotate, 2 scale.
  int mGizmoOperation = 0;
  // Always 0 (local).
  int mGizmoMode = 0;

  // The content rectangle of the last frame the tab showed, in window
  // pixels from the top left: the one rectangle of the scene image, the
  // gizmo, the interface pointer and picking.
  float mImageX = 0.0f, mImageY = 0.0f, mImageW = 0.0f, mImageH = 0.0f;

 private:
  void QueueColliderShapes(class Entity& entity);
  void DrawManipulator(class Entity& entity);
  void Pick();
};

// The game's picture (render target 0) filling the window's content region;
// without a picture the region is still taken up by an empty item.
// Returns the rectangle (x, y, w, h) of the content region.
void DrawGameImage(float* rect = nullptr);
