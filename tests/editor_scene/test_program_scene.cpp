// The program on its shipped level, clicked with real X pointer events: a
// click on an entity in the scene view selects it, the manipulator appears
// around it in the axis colours and its row in the entity window lights up.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <imgui.h>

#include <filesystem>
#include <vector>

#include "Editor/Application.h"
#include "Editor/Editor.h"
#include "Editor/Windows/SceneWindow.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/s_Windows.h"
#include "tests/support/WindowPicture.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/editor_scene/XPointer.h"

namespace {

using test::Picture;
using test::ReadBackBuffer;

// The editor frame drawn again into the back buffer, then read.
Picture Shot() {
  Editor::GetInstance()->Frame();
  return ReadBackBuffer(WindowWidth, WindowHeight);
}

// Pixels of the square around (cx, cy) within 40 of the colour per channel.
int Near(const Picture& p, int cx, int cy, int half, int r, int g, int b) {
  int n = 0;
  for (int y = std::max(0, cy - half); y < std::min(p.h, cy + half); ++y)
    for (int x = std::max(0, cx - half); x < std::min(p.w, cx + half); ++x) {
      const unsigned char* c = p.At(x, y);
      if (std::abs(c[0] - r) < 40 && std::abs(c[1] - g) < 40 && std::abs(c[2] - b) < 40) ++n;
    }
  return n;
}

// Blue-tinted pixels (a selected row's highlight) in a rectangle.
int Bluish(const Picture& p, const LayoutRect& r) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h) && y < p.h; ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w) && x < p.w; ++x) {
      const unsigned char* c = p.At(x, y);
      if (c[2] > c[0] + 40 && c[2] > 70) ++n;
    }
  return n;
}

}  // namespace

TEST(SceneProgram, ARealClickPicksAndTheGizmoAndRowShow) {
  ASSERT_TRUE(xpointer::Open());
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(VELITH_SOURCE_DIR);
  Editor* editor = Editor::GetInstance();
  editor->mLayoutFile.clear();
  ApplicationOptions options;
  options.window.width = 1280;
  options.window.height = 800;
  options.window.swapInterval = 0;

  int frame = 0;
  // Entities are gone once the program has shut down: only the id is kept.
  Entity* target = nullptr;
  uint32_t targetId = 0;
  ImVec2 point;
  Picture before, after;
  EntityRef picked;
  // Moves the X pointer to a point of the program window.
  auto moveTo = [&](ImVec2 at) {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(g_s_Windows->Handle(), &wx, &wy);
    xpointer::MoveTo(wx + static_cast<int>(at.x), wy + static_cast<int>(at.y));
  };
  auto button = [](bool down) { xpointer::LeftButton(down); };
  options.beforeFrame = [&](Engine& engine) {
    ++frame;
    // No window manager gives the window the keyboard focus under Xvfb.
    if (frame == 1) g_s_Windows->mFocusTest = [] { return true; };
    auto* scene = dynamic_cast<SceneWindow*>(editor->FindWindow("Scene"));
    if (frame == 20) {
      // An entity whose centre the pointer's ray hits first.
      for (const EntityRef& r : editor->mEntityList) {
        Entity* e = r.Get();
        c_Transform* t = e ? e->GetComponent<c_Transform>() : nullptr;
        if (!t || e->GetComponent<c_Camera>()) continue;
        Matrix4x4 vp;
        c_Camera& camera = g_s_Graphics->ActiveCamera();
        Matrix4x4::Multiply(vp, camera.projection, camera.view);
        float clip[4];
        for (int k = 0; k < 4; ++k)
          clip[k] = vp(k, 0) * t->mTrans.x + vp(k, 1) * t->mTrans.y + vp(k, 2) * t->mTrans.z + vp(k, 3);
        if (clip[3] <= 0.0f) continue;
        const ImVec2 at(std::floor(scene->mImageX + (clip[0] / clip[3] * 0.5f + 0.5f) * scene->mImageW),
                        std::floor(scene->mImageY + (0.5f - clip[1] / clip[3] * 0.5f) * scene->mImageH));
        if (at.x < scene->mImageX + 150 || at.y < scene->mImageY + 150 ||
            at.x > scene->mImageX + scene->mImageW - 150 || at.y > scene->mImageY + scene->mImageH - 150)
          continue;
        Vector3f origin, direction;
        if (!scene->PointerRay(at.x, at.y, origin, direction) || g_s_Graphics->PickEntity(origin, direction) != e)
          continue;
        target = e;
        targetId = e->mID;
        point = at;
        break;
      }
      if (!target) engine.running = false;
      before = Shot();
      moveTo(point);
    }
    // Two clicks: the first gives the scene window the focus.
    if (frame == 24 || frame == 32) button(true);
    if (frame == 27 || frame == 35) button(false);
    if (frame == 40) {
      picked = editor->mSelectedEntity;
      // The pointer off the picture, so no handle is highlighted.
      moveTo(ImVec2(5, 5));
    }
    if (frame == 45) {
      after = Shot();
      engine.running = false;
    }
  };
  EXPECT_EQ(RunApplication(options), 0);
  std::filesystem::current_path(back);
  xpointer::Close();
  ASSERT_NE(target, nullptr) << "no entity to click in the shipped level's view";
  ASSERT_EQ(after.w, before.w);
  EXPECT_TRUE(picked.IsSet());
  EXPECT_EQ(picked.Id(), targetId);

  // The manipulator's three axis colours around the entity's origin.
  const int cx = static_cast<int>(point.x), cy = static_cast<int>(point.y);
  const int axes[3][3] = {{230, 40, 40}, {40, 210, 40}, {40, 90, 240}};
  for (const auto& c : axes)
    EXPECT_GT(Near(after, cx, cy, 140, c[0], c[1], c[2]), Near(before, cx, cy, 140, c[0], c[1], c[2]) + 60)
        << c[0] << "," << c[1] << "," << c[2];
  // The selected row's highlight in the entity window.
  const LayoutRect rows = editor->mLayout.RectOf("Entity Window");
  EXPECT_GT(Bluish(after, rows), Bluish(before, rows) + 500);
}
