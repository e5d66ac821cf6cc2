#pragma once
// The editor fixture with a known camera (at the origin looking down -z),
// transforms rebuilt every frame as the engine's transform step does, and
// the scene window at hand.
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

#include "Editor/Windows/SceneWindow.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Transform/s_Transform.h"
#include "tests/editor/EditorFixture.h"

namespace scenetest {

class SceneTest : public edtest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    scene = dynamic_cast<SceneWindow*>(editor->FindWindow("Scene"));
    ASSERT_NE(scene, nullptr);
    c_Camera& camera = g_s_Graphics->ActiveCamera();
    camera.Position = Vector3f{0, 0, 0};
    camera.Yaw = -90.0f;
    camera.Pitch = 0.0f;
    camera.WorldUp = Vector3f{0, 1, 0};
    camera.UpdateCameraVectors();
    camera.UpdateView();
    beforeUpdate = [] {
      for (c_Transform* t : g_s_Transform->transformManager.mDenseList) t->Update();
    };
    Frame();
    Frame();
  }

  // A click of the left button at the point: the interface's button and the
  // input system's key, over three frames.
  void ClickAt(ImVec2 at) {
    Keys({}, {});
    Frame(at);
    Keys({}, {vk::LButton});
    Frame(at, true);
    Keys({vk::LButton}, {});
    Frame(at);
    Keys({}, {});
  }
  // Press at `from`, move to `to` in steps, release there.
  void DragFromTo(ImVec2 from, ImVec2 to, int steps = 6) {
    Keys({}, {});
    Frame(from);
    Keys({}, {vk::LButton});
    Frame(from, true);
    Keys({vk::LButton}, {vk::LButton});
    for (int i = 1; i <= steps; ++i) {
      const float f = static_cast<float>(i) / static_cast<float>(steps);
      Frame(ImVec2(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f), true);
    }
    Keys({vk::LButton}, {});
    Frame(to);
    Keys({}, {});
    Frame(to);
  }

  // Where a world point shows in the scene image.
  ImVec2 ScreenOf(const Vector3f& p) const {
    Matrix4x4 vp;
    Matrix4x4::Multiply(vp, gizmo::ToEngine(scene->mProjection), gizmo::ToEngine(scene->mView));
    float clip[4];
    for (int r = 0; r < 4; ++r) clip[r] = vp(r, 0) * p.x + vp(r, 1) * p.y + vp(r, 2) * p.z + vp(r, 3);
    return ImVec2(scene->mImageX + (clip[0] / clip[3] * 0.5f + 0.5f) * scene->mImageW,
                  scene->mImageY + (0.5f - clip[1] / clip[3] * 0.5f) * scene->mImageH);
  }
  ImVec2 ImageCentre() const {
    return ImVec2(scene->mImageX + scene->mImageW * 0.5f, scene->mImageY + scene->mImageH * 0.5f);
  }

  // The first point right of the entity's centre over the given handle.
  ImVec2 HandlePoint(Entity* e, gizmo::Operation op, int handle) {
    float m[16];
    const Matrix4x4& w = e->GetComponent<c_Transform>()->mWorldMatrix;
    gizmo::FromEngine(w, m);
    const ImVec2 c = ScreenOf(Vector3f{w(0, 3), w(1, 3), w(2, 3)});
    for (float d = 1; d < 300; d += 1.0f) {
      const ImVec2 at(c.x + d, c.y);
      if (gizmo::HandleAt(scene->mView, scene->mProjection, op, m, at) == handle) return ImVec2(at.x + 8.0f, at.y);
    }
    return ImVec2(-1, -1);
  }

  SceneWindow* scene = nullptr;
};

}  // namespace scenetest
