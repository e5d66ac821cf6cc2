// The shipped start-up: "Config.txt" names the default level, which the
// editor shows lit through render target 0.
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "Editor/Editor.h"
#include "Editor/Windows/SceneWindow.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"

namespace fs = std::filesystem;

namespace {

using Rgb = std::array<int, 3>;

Rgb ReadPixel(GLuint framebuffer, int x, int y) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  if (framebuffer == 0) glReadBuffer(GL_BACK);
  uint8_t p[4] = {0, 0, 0, 0};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return {p[0], p[1], p[2]};
}

int Brightness(const Rgb& c) { return c[0] + c[1] + c[2]; }

// Where a world point lands in a square target of `size` pixels.
std::pair<int, int> Project(c_Camera& camera, const Vector3f& p, int size) {
  const Matrix4x4 vp = camera.projection * camera.view;
  const float x = vp(0, 0) * p.x + vp(0, 1) * p.y + vp(0, 2) * p.z + vp(0, 3);
  const float y = vp(1, 0) * p.x + vp(1, 1) * p.y + vp(1, 2) * p.z + vp(1, 3);
  const float w = vp(3, 0) * p.x + vp(3, 1) * p.y + vp(3, 2) * p.z + vp(3, 3);
  return {static_cast<int>((x / w + 1.0f) * 0.5f * static_cast<float>(size)),
          static_cast<int>((y / w + 1.0f) * 0.5f * static_cast<float>(size))};
}

}  // namespace

TEST(DefaultLevel, DrawnLitThroughTheEditorsTexture) {
  // The shipped level files, beside copies of the shaders, textures and
  // models of the source folder.
  const fs::path folder = fs::current_path() / "scratch" / "default_level";
  fs::remove_all(folder);
  fs::create_directories(folder / "Assets");
  const fs::path source = VELITH_SOURCE_DIR;
  fs::copy(source / "Assets/Serialization", folder / "Assets/Serialization", fs::copy_options::recursive);
  // Copies, not links: a name whose file lies outside "Assets/" through a
  // link is refused.
  for (const char* sub : {"Shaders", "Textures", "Models"}) {
    fs::copy(source / "Assets" / sub, folder / "Assets" / sub, fs::copy_options::recursive);
  }
  const fs::path previous = fs::current_path();
  fs::current_path(folder);

  Engine engine;
  g_Engine = &engine;
  Serializer::SerializeFile("Config.txt", true, 5, 0, "");
  ASSERT_EQ(engine.mCurrentScene, "DefaultLevel.txt");
  ASSERT_FALSE(engine.mIsApplication);
  WindowSettings settings;
  settings.width = 1024;
  settings.height = 768;
  settings.swapInterval = 0;
  settings.show = false;
  settings.cursorFile = (source / "EngineTextures/VelithCursor.cur").string();
  {
    s_Windows windows(settings);
    ASSERT_TRUE(windows.ContextReady());
    g_s_Windows = &windows;
    engine.systemManager.CreateSystems(&windows, engine.factory);
    for (auto& [id, system] : engine.systemManager.mSystems) {
      (void)id;
      system->mManager = &engine.systemManager;
    }
    engine.systemManager.Init();
    engine.systemManager.PostSceneLoad();
    engine.systemManager.OnSceneStart();
    Editor* editor = Editor::GetInstance();
    editor->mLayoutFile.clear();
    editor->Init();
    s_Graphics& g = *g_s_Graphics;
    ASSERT_NE(g.MainCamera(), nullptr);
    ASSERT_NE(g.FirstLight(), nullptr);

    for (int frame = 1; frame <= 3; ++frame) {
      SCOPED_TRACE(frame);
      engine.systemManager.Update();
      ASSERT_TRUE(EditorFrameWanted(engine));
      editor->Frame();
      c_Camera& camera = g.ActiveCamera();
      const int size = s_Graphics::kTargetSize;
      const GLuint target = g.targetFramebuffers[0];

      // In the texture: the floor lit, the sky black, and the front face of
      // the near cube (turned towards the light) brighter than its side
      // facing the other way.
      const auto floor = Project(camera, Vector3f{0, 0, 8}, size);
      const auto sky = std::pair<int, int>{size / 2, size - 4};
      const auto front = Project(camera, Vector3f{4, 0.6f, 4}, size);
      const auto side = Project(camera, Vector3f{3, 0.6f, 3}, size);
      EXPECT_GT(Brightness(ReadPixel(target, floor.first, floor.second)), 3 * 120);
      EXPECT_EQ(ReadPixel(target, sky.first, sky.second), (Rgb{0, 0, 0}));
      EXPECT_GT(Brightness(ReadPixel(target, front.first, front.second)),
                Brightness(ReadPixel(target, side.first, side.second)) + 40);

      // In the window, the scene tab shows the texture the right way up:
      // the same picture at the size of its image rectangle.
      auto* scene = dynamic_cast<SceneWindow*>(editor->FindWindow("Scene"));
      ASSERT_NE(scene, nullptr);
      ASSERT_GT(scene->mImageW, 100.0f);
      ASSERT_GT(scene->mImageH, 100.0f);
      const int h = WindowHeight;
      for (const auto& p : {floor, sky, front}) {
        const int x = static_cast<int>(scene->mImageX + static_cast<float>(p.first) * scene->mImageW / size);
        const int y = static_cast<int>(static_cast<float>(h) - (scene->mImageY + scene->mImageH) +
                                       static_cast<float>(p.second) * scene->mImageH / size);
        const int inTexture = Brightness(ReadPixel(target, p.first, p.second));
        EXPECT_NEAR(Brightness(ReadPixel(0, x, y)), inTexture, 45) << x << " " << y;
      }
      windows.SwapBuffers();
    }

    editor->Shutdown();
    engine.systemManager.PreSceneLoad();
    engine.systemManager.OnSceneLoad();
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    windows.DestroyWindow();
    g_s_Windows = nullptr;
  }
  g_Engine = nullptr;
  fs::current_path(previous);
}
