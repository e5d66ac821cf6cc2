/*
 * Draws the editor's scene view and turns mouse input over it into edits. Draw copies the active
 * camera's matrices, draws the picture and stores its rectangle; the gizmo, the game cursor, drops
 * and picking then work from that rectangle, so it has to be set before them. PointerRay turns a
 * screen point into a world ray for both picking and drops. A drag of the manipulator is written
 * back to the selected entity's transform.
 */
#include "Editor/Windows/SceneWindow.h"

#include <imgui.h>

#include <cstdint>

#include "Editor/Editor.h"
#include "Editor/Gizmo.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"
#include "Platform/VirtualKeys.h"

namespace {
// M x (x, y, z, w).
void Apply(const Matrix4x4& m, const float in[4], float out[4]) {
  // `out` is written while `in` is still being read, so the two must not be the same array.
  for (int r = 0; r < 4; ++r) out[r] = m(r, 0) * in[0] + m(r, 1) * in[1] + m(r, 2) * in[2] + m(r, 3) * in[3];
}
}  // namespace

void DrawGameImage(float* rect) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 size = ImGui::GetContentRegionAvail();
  // Filled before the early returns below, so the caller gets a valid rectangle even when nothing
  // can be drawn.
  if (rect) {
    rect[0] = at.x;
    rect[1] = at.y;
    rect[2] = size.x;
    rect[3] = size.y;
  }
  if (size.x <= 0.0f || size.y <= 0.0f) return;
  if (!g_s_Graphics || g_s_Graphics->targetTextures[0] == 0) {
    ImGui::Dummy(size);
    return;
  }
  const ImTextureID texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(g_s_Graphics->targetTextures[0]));
  // OpenGL keeps the texture's first row at the bottom.
  ImGui::Image(texture, size, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
}

void SceneWindow::Init() {
  mGizmoOperation = 0;
  mGizmoMode = 0;
  gizmo::SetOrthographic(false);
}

bool SceneWindow::PointerRay(float mx, float my, Vector3f& origin, Vector3f& direction) const {
  // An empty rectangle is refused here because its width and height are divisors below.
  if (!g_s_Graphics || mImageW <= 0.0f || mImageH <= 0.0f) return false;
  c_Camera& camera = g_s_Graphics->ActiveCamera();
  camera.UpdateProjection();
  // Maps the image to -1..1 with y pointing up. With mImageX 100 and mImageW 800, mx 300 gives 2 *
  // 200 / 800 - 1 = -0.5; the top edge gives y = +1.
  const float ndc[4] = {2.0f * (mx - mImageX) / mImageW - 1.0f, -(2.0f * (my - mImageY) / mImageH - 1.0f), -1.0f,
                        1.0f};
  Matrix4x4 inverse;
  Matrix4x4::Inverse(camera.projection, inverse);
  float eye[4];
  Apply(inverse, ndc, eye);
  // Only x and y of the unprojected point are kept. A z of -1 points into the view, and w = 0
  // cancels the translation column of the inverse view, leaving a pure direction.
  const float toward[4] = {eye[0], eye[1], -1.0f, 0.0f};
  Matrix4x4::Inverse(camera.view, inverse);
  float world[4];
  Apply(inverse, toward, world);
  direction = Vector3f{world[0], world[1], world[2]};
  origin = camera.Position;
  return true;
}

void SceneWindow::HandleArchetypeDrop() {
  if (!ImGui::BeginDragDropTarget()) return;
  if (ImGui::AcceptDragDropPayload("ArchetypePayload")) {
    if (g_Engine) g_Engine->AddLog("Archetype dragged onto scene window \n");
    if (Entity* root = mEditor->InstantiateArchetype()) {
      // Pending components are flushed in every manager before the new root is asked for its
      // transform below.
      if (g_Engine)
        for (auto& [type, manager] : g_Engine->factory.mManagers) {
          (void)type;
          if (manager) manager->FlushPending();
        }
      Vector3f origin, direction;
      const ImVec2 mouse = ImGui::GetIO().MousePos;
      c_Transform* transform = root->GetComponent<c_Transform>();
      // The direction has a view depth of 1, so the factor puts the root 10 units deep, not 10
      // units along the ray: with eye x 0.5 and y 0 the distance is about 11.2. Without a ray the
      // root stays where it was created.
      if (transform && PointerRay(mouse.x, mouse.y, origin, direction)) transform->mTrans = origin + direction * 10.0f;
    }
  }
  // ImGui wants this call only after a BeginDragDropTarget that returned true.
  ImGui::EndDragDropTarget();
}

void SceneWindow::QueueColliderShapes(Entity& entity) {
  c_Transform* transform = entity.GetComponent<c_Transform>();
  if (!transform || !g_s_Graphics) return;
  if (g_s_Physics) g_s_Physics->DrawColliderDebugShapes(&entity, g_s_Graphics->debugQueue);
  g_s_Graphics->debugQueue.AddDebugCube(0, transform->mWorldMatrix);
}

void SceneWindow::DrawManipulator(Entity& entity) {
  c_Transform* transform = entity.GetComponent<c_Transform>();
  // Entities with a camera component get no manipulator.
  if (!transform || entity.GetComponent<c_Camera>()) return;
  // The drag belongs to this entity: another selection ends it.
  ImGui::PushID(static_cast<int>(entity.mID));
  // Refilled from the world matrix on each call, so Manipulate starts from the entity's present
  // placement.
  gizmo::FromEngine(transform->mWorldMatrix, mGizmoMatrix);
  const auto operation = static_cast<gizmo::Operation>(mGizmoOperation);
  gizmo::Manipulate(mView, mProjection, operation, static_cast<gizmo::Mode>(mGizmoMode), mGizmoMatrix);
  if (gizmo::IsUsing()) {
    // The parts of a child are relative to its parent.
    float local[16];
    Matrix4x4 world = gizmo::ToEngine(mGizmoMatrix);
    // Takes the dragged world matrix into the parent's space: under an unrotated, unscaled parent
    // at x = 5, a child dragged to world x = 7 gets a local x of 2.
    if (c_Transform* parent = transform->mParent.get()) {
      Matrix4x4 inverse;
      Matrix4x4::Inverse(parent->mWorldMatrix, inverse);
      Matrix4x4::Multiply(world, inverse, world);
    }
    gizmo::FromEngine(world, local);
    float t[3], r[3], s[3];
    gizmo::DecomposeMatrixToComponents(local, t, r, s);
    // Only the part being dragged is written. Decomposing can return other angles for the same
    // orientation, so a move must not touch the stored rotation or scale.
    switch (operation) {
      case gizmo::TRANSLATE:
        transform->mTrans = Vector3f{t[0], t[1], t[2]};
        break;
      case gizmo::ROTATE:
        transform->mRotation = Vector3f{r[0], r[1], r[2]};
        break;
      case gizmo::SCALE:
        transform->mScale = Vector3f{s[0], s[1], s[2]};
        break;
    }
    gizmo::RecomposeMatrixFromComponents(t, r, s, mGizmoMatrix);
  }
  ImGui::PopID();
}

void SceneWindow::Pick() {
  if (!g_s_Input || !g_s_Graphics || !ImGui::IsWindowFocused() || !g_s_Input->IsKeyTriggered(vk::LButton)) return;
  // A press on a gizmo handle starts a drag and must not change the selection as well.
  if (gizmo::IsOver() || gizmo::IsUsing() || !ImGui::IsWindowHovered()) return;
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  // Only clicks on the picture pick.
  if (mouse.x < mImageX || mouse.y < mImageY || mouse.x >= mImageX + mImageW || mouse.y >= mImageY + mImageH) return;
  Vector3f origin, direction;
  if (!PointerRay(mouse.x, mouse.y, origin, direction)) return;
  // A click that hits nothing leaves the current selection as it is.
  if (Entity* hit = g_s_Graphics->PickEntity(origin, direction)) {
    mEditor->Select(hit);
    mEditor->mSelectionChanged = true;
  }
}

void SceneWindow::Draw() {
  if (g_s_Graphics) {
    c_Camera& camera = g_s_Graphics->ActiveCamera();
    camera.UpdateProjection();
    gizmo::FromEngine(camera.view, mView);
    gizmo::FromEngine(camera.projection, mProjection);
  }
  if (mEditor->BeginWindow(*this, "Scene Window", ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoCollapse,
                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize)) {
    if (ImGui::IsWindowHovered()) mEditor->MoveEditorCamera();
    if (ImGui::BeginMenuBar()) {
      static const char* const kOperations[] = {"Translate", "Rotate", "Scale"};
      for (int i = 0; i < 3; ++i)
        if (ImGui::MenuItem(kOperations[i], nullptr, mGizmoOperation == i)) mGizmoOperation = i;
      ImGui::EndMenuBar();
    }
    float rect[4];
    DrawGameImage(rect);
    // Stored only while the window shows its content, so a hidden tab keeps its last rectangle.
    mImageX = rect[0];
    mImageY = rect[1];
    mImageW = rect[2];
    mImageH = rect[3];
    // Has to follow the image directly, since an ImGui drop target attaches to the last submitted
    // item.
    HandleArchetypeDrop();

    gizmo::SetRect(mImageX, mImageY, mImageW, mImageH);
    gizmo::SetDrawlist(ImGui::GetWindowDrawList());
    gizmo::Enable(true);
    Entity* selected = mEditor->mSelectedEntity.Get();
    if (selected && !mEditor->mArchetypeMode) {
      if (!mEditor->mGameWindowOpen) QueueColliderShapes(*selected);
      DrawManipulator(*selected);
    }

    if (g_s_Input && mImageW > 0.0f && mImageH > 0.0f) {
      const ImVec2 mouse = ImGui::GetIO().MousePos;
      // The same mapping as in PointerRay, but not clamped: a mouse outside the image gives values
      // beyond -1..1.
      g_s_Input->mGameViewCursor = Vector2f{2.0f * (mouse.x - mImageX) / mImageW - 1.0f,
                                            -(2.0f * (mouse.y - mImageY) / mImageH - 1.0f)};
    }
    // Runs after the manipulator is drawn, so that its hover and drag state is up to date.
    Pick();
  }
  // Called even when BeginWindow returned false.
  mEditor->EndWindow(*this);
}
