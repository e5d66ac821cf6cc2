/*
 * Drives the editor's scene window frame by frame with simulated pointer input, checking picking,
 * gizmo drags, archetype drops and pointer normalisation. Tests with entities refresh the editor's
 * list after adding them, then run frames so that screen positions can be worked out. Points to
 * click come from the window's own projection, image rectangle and pointer ray, not from fixed
 * pixels. The first click in an unfocused scene window only gives it the focus, so tests click on
 * empty sky before they drag a handle.
 */
#include <gtest/gtest.h>

#include "Engine/Graphics/c_Camera.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Serialization/Serializer.h"
#include "tests/editor_scene/SceneFixture.h"

namespace scenetest {
namespace {

// A point of the entity window's empty space (below its rows).
ImVec2 EntityWindowSpace(Editor& editor) {
  const LayoutRect r = editor.mLayout.RectOf("Entity Window");
  // Measured up from the bottom edge, so the list must be short enough to end above this point;
  // otherwise the click would land on a row.
  return ImVec2(r.x + r.w * 0.5f, r.y + r.h - 300.0f);
}

TEST_F(SceneTest, AClickOnAnEntitysCentreSelectsItOnceTheWindowHasTheFocus) {
  Entity* a = AddEntity("A", 0, {0, 0, -10});
  Entity* b = AddEntity("B", 1, {3, 1, -12});
  editor->RefreshEntityList();
  Frame();
  ClickAt(EntityWindowSpace(*editor));
  // The scene window must not hold the focus here, or the next click would already pick B.
  // NavWindow can be null, so it is tested before its name is read.
  ASSERT_STRNE(ImGui::GetCurrentContext()->NavWindow ? ImGui::GetCurrentContext()->NavWindow->Name : "", "Scene Window");
  // The first click only focuses the scene window.
  ClickAt(ScreenOf({3, 1, -12}));
  EXPECT_FALSE(editor->mSelectedEntity);
  // Same point as before; only the focus has changed, so this click does pick.
  ClickAt(ScreenOf({3, 1, -12}));
  EXPECT_EQ(editor->mSelectedEntity.Get(), b);
  // Empty sky keeps the selection.
  ClickAt(ImVec2(scene->mImageX + 5, scene->mImageY + 5));
  EXPECT_EQ(editor->mSelectedEntity.Get(), b);
  ClickAt(ScreenOf({0, 0, -10}));
  EXPECT_EQ(editor->mSelectedEntity.Get(), a);
  // A click on the menu bar above the picture picks nothing.
  editor->Select(b);
  ClickAt(ImVec2(ScreenOf({3, 1, -12}).x, scene->mImageY - 8));
  EXPECT_EQ(editor->mSelectedEntity.Get(), b);
}

TEST_F(SceneTest, ADragOnAHandleMovesTheSelectionAndNeverPicks) {
  Entity* a = AddEntity("A", 0, {0, 0, -10});
  a->GetComponent<c_Transform>()->mTrans = Vector3f{0.0f, 0.25f, -10.0f};
  editor->RefreshEntityList();
  editor->Select(a);
  Frame();
  Frame();
  // Handle 1 is the x axis: the drag below may change x and nothing else.
  const ImVec2 handle = HandlePoint(a, gizmo::TRANSLATE, 1);
  ASSERT_GT(handle.x, 0.0f);
  // Something to pick right behind the handle.
  Vector3f origin, direction;
  ASSERT_TRUE(scene->PointerRay(handle.x, handle.y, origin, direction));
  // Twenty units along the ray through the handle's pixel, while A is about ten away. If the gizmo
  // did not take the press first, this entity would be picked.
  Entity* behind = AddEntity("Behind", 1, origin + direction * 20.0f);
  editor->RefreshEntityList();
  ClickAt(ImVec2(scene->mImageX + 5, scene->mImageY + 5));  // focus
  ASSERT_EQ(editor->mSelectedEntity.Get(), a);
  // A copy, because the drag edits the component in place; the reference taken afterwards reads
  // the live values.
  const c_Transform before = *a->GetComponent<c_Transform>();
  DragFromTo(handle, ImVec2(handle.x + 60, handle.y + 10));
  const c_Transform& after = *a->GetComponent<c_Transform>();
  EXPECT_EQ(editor->mSelectedEntity.Get(), a);
  EXPECT_NE(editor->mSelectedEntity.Get(), behind);
  EXPECT_GT(after.mTrans.x, 0.5f);
  // The pointer also went 10 pixels down, which a drag along x must ignore, so y and z are
  // compared exactly.
  EXPECT_EQ(after.mTrans.y, before.mTrans.y);
  EXPECT_EQ(after.mTrans.z, before.mTrans.z);
  EXPECT_EQ(after.mRotation, before.mRotation);
  EXPECT_EQ(after.mScale, before.mScale);
  EXPECT_FALSE(gizmo::IsUsing());

  // Rotate: only mRotation changes.
  scene->mGizmoOperation = 1;
  Frame();
  // Copied again after the translation, so the rotation is compared with the moved state and not
  // with the start.
  const c_Transform turned = *a->GetComponent<c_Transform>();
  ImVec2 ring(-1, -1);
  {
    float m[16];
    gizmo::FromEngine(turned.mWorldMatrix, m);
    const ImVec2 c = ScreenOf(turned.mTrans);
    // Walks from the entity's centre up and to the right, one pixel per step since 0.7071 is the
    // cosine of 45 degrees, until the hit test reports handle 3. The stored point lies 2 pixels
    // further out on both axes, past the first pixel that hits. A found point makes ring.x
    // positive and ends the loop; without one it stays at -1 and the assertion stops the test.
    for (float d = 1; d < 300 && ring.x < 0; d += 1.0f)
      if (gizmo::HandleAt(scene->mView, scene->mProjection, gizmo::ROTATE, m, ImVec2(c.x + d * 0.7071f, c.y - d * 0.7071f)) == 3)
        ring = ImVec2(c.x + d * 0.7071f + 2, c.y - d * 0.7071f - 2);
  }
  ASSERT_GT(ring.x, 0.0f);
  DragFromTo(ring, ImVec2(ring.x - 40, ring.y - 10));
  const c_Transform& rotated = *a->GetComponent<c_Transform>();
  EXPECT_EQ(rotated.mTrans, turned.mTrans);
  EXPECT_EQ(rotated.mScale, turned.mScale);
  // Handle 3 turns about z, so that is the angle that must differ, while position and scale stay
  // exactly equal.
  EXPECT_NE(rotated.mRotation.z, turned.mRotation.z);
  EXPECT_EQ(editor->mSelectedEntity.Get(), a);
}

TEST_F(SceneTest, ChildrenAreMovedInTheirParentsFrame) {
  Entity* parent = AddEntity("Parent", 0, {0, 0, -10});
  Entity* child = AddEntity("Child", 1, {0, 0, 0});
  auto* pt = parent->GetComponent<c_Transform>();
  auto* ct = child->GetComponent<c_Transform>();
  pt->mScale = Vector3f{0.5f, 0.5f, 0.5f};
  // The hierarchy is linked by hand on both sides, the child's parent pointer and the parent's
  // list of children.
  ct->mParent = pt;
  pt->mChildren.push_back(ct);
  editor->RefreshEntityList();
  editor->Select(child);
  Frame();
  Frame();
  const ImVec2 handle = HandlePoint(child, gizmo::TRANSLATE, 1);
  ASSERT_GT(handle.x, 0.0f);
  // A click on empty sky gives the focus without dropping the selection.
  ClickAt(ImVec2(scene->mImageX + 5, scene->mImageY + 5));
  DragFromTo(handle, ImVec2(handle.x + 60, handle.y));
  // One more frame, so that the world matrix is read after the dragged local position has gone
  // into it.
  Frame();
  // The child's world position and its parent's frame agree: local x is
  // twice the world offset (the parent is scaled by one half).
  EXPECT_GT(ct->mTrans.x, 0.5f);
  // World x is the parent's 0 plus half the local x: a local x of 2 gives 1. World z stays at -10
  // because local z is still 0.
  EXPECT_NEAR(ct->mWorldMatrix(0, 3), 0.5f * ct->mTrans.x, 1e-4f);
  EXPECT_NEAR(ct->mWorldMatrix(2, 3), -10.0f, 1e-4f);
}

TEST_F(SceneTest, CamerasGetNoGizmoAndArchetypeModeNeitherGizmoNorShapes) {
  Entity* camera = AddEntity("Cam", 0, {0, 0, -10});
  Add<c_Camera>(camera);
  Entity* box = AddEntity("Box", 1, {0, 0, -10});
  Add<c_AABBCollider>(box);
  editor->RefreshEntityList();

  editor->Select(box);
  Frame();
  g_s_Graphics->debugQueue.Clear();
  // Camera and box share one position, so this point, found with the box selected, is also where
  // the camera's handle would be if it had one.
  const ImVec2 handle = HandlePoint(box, gizmo::TRANSLATE, 1);
  Frame(handle);
  EXPECT_TRUE(gizmo::IsOver());
  EXPECT_EQ(g_s_Graphics->debugQueue.count, 2);  // the collider, then the entity's own box

  editor->Select(camera);
  g_s_Graphics->debugQueue.Clear();
  Frame(handle);
  EXPECT_FALSE(gizmo::IsOver());
  ClickAt(ImVec2(scene->mImageX + 5, scene->mImageY + 5));
  DragFromTo(handle, ImVec2(handle.x + 60, handle.y));
  // The drag started on that same point, yet the camera has not moved at all.
  EXPECT_EQ(camera->GetComponent<c_Transform>()->mTrans, (Vector3f{0, 0, -10}));

  // An archetype record selected: no gizmo, no shapes.
  Serializer::SaveArchetype(box, true);
  Entity* slot = nullptr;
  // The box is saved and loaded back into slot; the record found through slot is what gets
  // selected, not the box in the scene.
  Serializer::SerializeArchetype(slot, false, "Box.arcmvn", true);
  editor->mArchetype = ArchetypeRecord::Find(slot);
  ASSERT_NE(editor->mArchetype, nullptr);
  editor->Select(editor->mArchetype);
  ASSERT_TRUE(editor->mArchetypeMode);
  g_s_Graphics->debugQueue.Clear();
  Frame(handle);
  EXPECT_FALSE(gizmo::IsOver());
  EXPECT_EQ(g_s_Graphics->debugQueue.count, 0);
}

TEST_F(SceneTest, ThePointerIsNormalisedOverTheContentRegion) {
  struct Case {
    float fx, fy, x, y;
  };
  // Fractions of the image map to x = 2 * fx - 1 and y = 1 - 2 * fy, with y pointing up: (0.25, 1)
  // gives (-0.5, -1).
  const Case cases[] = {{0, 0, -1, 1}, {1, 1, 1, -1}, {0.5f, 0.5f, 0, 0}, {0.25f, 1, -0.5f, -1}};
  // The interface rounds the pointer to whole pixels, the corners are
  // whole pixels.
  const float slack = 2.0f / scene->mImageH;
  for (const Case& c : cases) {
    Frame(ImVec2(scene->mImageX + c.fx * scene->mImageW, scene->mImageY + c.fy * scene->mImageH));
    // One pixel of height is 2 / mImageH in these units. The slack applies only to fractions that
    // can fall between pixels; the corners must match almost exactly.
    EXPECT_NEAR(g_s_Input->mGameViewCursor.x, c.x, c.fx == 0.5f || c.fx == 0.25f ? slack : 1e-6f) << c.fx;
    EXPECT_NEAR(g_s_Input->mGameViewCursor.y, c.y, c.fy == 0.5f ? slack : 1e-6f) << c.fy;
  }
  // The content region lies inside the scene window, below its menu bar.
  const LayoutRect r = editor->mLayout.RectOf("Scene Window");
  EXPECT_GE(scene->mImageX, r.x);
  EXPECT_GT(scene->mImageY, r.y + ImGui::GetFrameHeight());
  EXPECT_LE(scene->mImageX + scene->mImageW, r.x + r.w);
  EXPECT_LE(scene->mImageY + scene->mImageH, r.y + r.h);
}

TEST_F(SceneTest, ADroppedArchetypeLandsTenUnitsAlongThePointersRay) {
  Entity* crate = AddEntity("Crate", 0, {5, 5, 5});
  Serializer::SaveArchetype(crate, true);
  // The original goes away, so the drops below can only come from the loaded archetype.
  Destroy(crate);
  editor->RefreshEntityList();
  Entity* slot = nullptr;
  Serializer::SerializeArchetype(slot, false, "Crate.arcmvn", true);
  editor->mArchetype = ArchetypeRecord::Find(slot);
  ASSERT_NE(editor->mArchetype, nullptr);
  editor->mArchetype->mArchetypeName = "Crate.arcmvn";

  // A drag source standing in for the resource window's archetype cell.
  const ImVec2 source(scene->mImageX + 40, scene->mImageY + 40);
  // Runs before each frame's update: the transforms first, then a small window whose button lies
  // under the source point, so that a press there starts a drag.
  beforeUpdate = [source] {
    for (c_Transform* t : g_s_Transform->transformManager.mDenseList) t->Update();
    ImGui::SetNextWindowPos(ImVec2(source.x - 20, source.y - 20));
    ImGui::SetNextWindowSize(ImVec2(60, 60));
    ImGui::Begin("##source", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::Button("cell", ImVec2(40, 40));
    if (ImGui::BeginDragDropSource()) {
      const int none = 0;
      // The payload's value carries nothing; what is placed is the archetype the editor holds, as
      // the last part of the test shows.
      ImGui::SetDragDropPayload("ArchetypePayload", &none, sizeof(none));
      ImGui::EndDragDropSource();
    }
    ImGui::End();
  };
  // Whole pixels, as the interface rounds the pointer.
  const ImVec2 centre(std::floor(ImageCentre().x), std::floor(ImageCentre().y));
  // The second target is well off the view axis, where the ray leans sideways and upwards.
  const ImVec2 targets[] = {centre, ImVec2(std::floor(scene->mImageX + scene->mImageW * 0.8f), std::floor(scene->mImageY + 60))};
  for (const ImVec2& target : targets) {
    engine.ClearLog();
    const size_t before = editor->mEntityList.size();
    DragFromTo(source, target, 10);
    ASSERT_EQ(editor->mEntityList.size(), before + 1) << Log();
    EXPECT_NE(Log().find("Archetype dragged onto scene window \n"), std::string::npos);
    // The new root is expected at the end of the list.
    Entity* root = editor->mEntityList.back().Get();
    ASSERT_NE(root, nullptr);
    Vector3f origin, direction;
    ASSERT_TRUE(scene->PointerRay(target.x, target.y, origin, direction));
    const Vector3f at = root->GetComponent<c_Transform>()->mTrans;
    const Vector3f expected = origin + direction * 10.0f;
    EXPECT_NEAR(at.x, expected.x, 1e-4f);
    EXPECT_NEAR(at.y, expected.y, 1e-4f);
    EXPECT_NEAR(at.z, expected.z, 1e-4f);
    if (target.x == centre.x) {
      // Straight ahead (within a pixel): 10 units in front of the camera.
      EXPECT_NEAR(at.x, 0.0f, 0.03f);
      EXPECT_NEAR(at.y, 0.0f, 0.03f);
      EXPECT_NEAR(at.z, -10.0f, 1e-3f);
    } else {
      EXPECT_GT(std::sqrt(at.x * at.x + at.y * at.y + at.z * at.z), 10.0f);
    }
  }
  // Nothing loaded: nothing is placed.
  editor->FreeArchetype();
  // The same drag with the archetype freed: the drop is still received and logged, but the list
  // keeps its size.
  const size_t before = editor->mEntityList.size();
  engine.ClearLog();
  DragFromTo(source, centre, 10);
  EXPECT_EQ(editor->mEntityList.size(), before);
  EXPECT_NE(Log().find("No Valid Archetype\n"), std::string::npos);
}

TEST_F(SceneTest, TheSelectionDestroyedBetweenFramesLeavesNothingDangling) {
  Entity* a = AddEntity("A", 0, {0, 0, -10});
  editor->RefreshEntityList();
  editor->Select(a);
  Frame();
  const ImVec2 handle = HandlePoint(a, gizmo::TRANSLATE, 1);
  ClickAt(ImVec2(scene->mImageX + 5, scene->mImageY + 5));
  Keys({}, {vk::LButton});
  // The button stays down from here on, so the entity is destroyed in the middle of a drag.
  Frame(handle, true);
  EXPECT_TRUE(gizmo::IsUsing());
  Destroy(a);
  // The pointer keeps moving with the button held, by 0, 10, 20 and 30 pixels. A gizmo that still
  // held its target would write to a destroyed transform.
  for (int i = 0; i < 4; ++i) Frame(ImVec2(handle.x + 10.0f * i, handle.y), true);
  EXPECT_FALSE(gizmo::IsUsing());
  // The test never deselects; the reference itself has to read as unset once its entity is gone.
  EXPECT_FALSE(editor->mSelectedEntity);
}

}  // namespace
}  // namespace scenetest
