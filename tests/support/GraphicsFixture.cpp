/*
 * Starts an engine in the source folder, fills it with objects, lights and cameras, runs transform
 * and graphics updates, and reads the picture back. Start has to come first, because the Add
 * helpers use the factory it initialises. TearDown puts back what is shared by the whole process:
 * the window size, the engine pointer and the working folder.
 */
#include "tests/support/GraphicsFixture.h"

#include <epoxy/gl.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Transform/s_Transform.h"
#include "Engine/UI/s_UI.h"

namespace graphics_test {

void EngineTest::Start(bool withWindow, int size) {
  // Taken before the folder changes: SaveWindow writes here, and TearDown returns here.
  binaryFolder = std::filesystem::current_path();
  previousFolder = binaryFolder;
  std::filesystem::current_path(VELITH_SOURCE_DIR);
  g_Engine = &engine;
  if (withWindow) {
    ASSERT_TRUE(window.Create("graphics test", size, size, 0)) << window.Error();
    windowSize = size;
    WindowWidth = size;
    WindowHeight = size;
  } else {
    WindowWidth = 1024;
    WindowHeight = 1024;
  }
  // The picture goes straight to the window unless a test says otherwise.
  engine.mIsApplication = true;
  engine.systemManager.CreateSystems(nullptr, engine.factory);
  engine.systemManager.Init();
  engine.factory.Init();
  // Set last, so that when the window cannot be made TearDown skips the systems that were never
  // created.
  started = true;
}

void EngineTest::TearDown() {
  if (started) {
    engine.systemManager.PreSceneLoad();
    engine.systemManager.OnSceneLoad();
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
  }
  // The window goes after the systems, so its context still exists while they shut down.
  window.Destroy();
  WindowWidth = 1024;
  WindowHeight = 1024;
  g_Engine = nullptr;
  std::filesystem::current_path(previousFolder);
}

Entity* EngineTest::AddObject(const Vector3f& position, const Vector3f& scale, const Vector3f& rotation,
                              const std::string& model) {
  Entity* entity = factory().CreateEntity();
  auto* transform = static_cast<c_Transform*>(factory().AddComponent(entity, component_type::Transform, true));
  transform->mTrans = position;
  transform->mScale = scale;
  transform->mRotation = rotation;
  if (!model.empty()) {
    auto* g = static_cast<c_Graphics*>(factory().AddComponent(entity, component_type::Graphics, true));
    g_s_Graphics->UpdateModel(g, model);
  }
  return entity;
}

c_BaseLight* EngineTest::AddLight(float angle) {
  Entity* entity = factory().CreateEntity();
  auto* light = static_cast<c_BaseLight*>(factory().AddComponent(entity, component_type::BaseLight, true));
  light->position = Vector3f{angle, 10.0f, 0.0f};
  light->ambient = Vector3f{0.3f, 0.3f, 0.3f};
  light->diffuse = Vector3f{0.8f, 0.8f, 0.8f};
  // No specular part, so no highlight that shifts with the camera enters the pixels read.
  light->specular = Vector3f{0.0f, 0.0f, 0.0f};
  return light;
}

c_Camera* EngineTest::AddCamera(const Vector3f& position, float yaw, float pitch, bool main) {
  Entity* entity = factory().CreateEntity();
  auto* camera = static_cast<c_Camera*>(factory().AddComponent(entity, component_type::Camera, true));
  camera->Position = position;
  camera->Yaw = yaw;
  camera->Pitch = pitch;
  camera->isMainCamera = main;
  return camera;
}

void EngineTest::StartScene() {
  engine.systemManager.PostSceneLoad();
  // Every system's but the interface's: its scene rules would hide the
  // elements these tests show before the scene starts.
  for (auto& [id, system] : engine.systemManager.mSystems) {
    (void)id;
    if (system && system != g_s_UI) system->OnSceneStart();
  }
}

void EngineTest::Frame() {
  g_s_Transform->Update();
  g_s_Graphics->Update();
}

namespace {
Rgb ReadPixel(GLuint framebuffer, int x, int y) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  // GL_BACK is valid for the window's framebuffer only; a framebuffer object keeps its own read
  // buffer.
  if (framebuffer == 0) glReadBuffer(GL_BACK);
  uint8_t p[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return {p[0], p[1], p[2]};
}
}  // namespace

Rgb EngineTest::WindowPixel(int x, int y) { return ReadPixel(0, x, y); }

Rgb EngineTest::TargetPixel(int x, int y) { return ReadPixel(g_s_Graphics->targetFramebuffers[0], x, y); }

void EngineTest::SaveWindow(const std::string& name) {
  std::vector<uint8_t> pixels(static_cast<size_t>(windowSize * windowSize * 3));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows must be packed tightly to fit the buffer. With GL's default alignment of 4, a width of 65
  // would pad each row from 195 to 196 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, windowSize, windowSize, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  std::ofstream out(binaryFolder / name, std::ios::binary);
  out << "P6\n" << windowSize << " " << windowSize << "\n255\n";
  // GL returns the bottom row first and PPM wants the top one first. At size 128 the first row
  // written is 127, at byte 127 * 384 = 48768.
  for (int row = windowSize - 1; row >= 0; --row) {
    out.write(reinterpret_cast<const char*>(pixels.data()) + static_cast<size_t>(row * windowSize * 3),
              windowSize * 3);
  }
}

void SceneTest::SetUp() {
  Start(true);
  // The ASSERT inside Start returns from Start alone, so without this check the scene would be
  // built on systems that do not exist.
  if (HasFatalFailure()) return;
  // Yaw -90 looks along -z. The exact pitch to the origin is -atan(3/8), about -20.6 degrees, so
  // -20 passes close to it.
  AddCamera(Vector3f{0.0f, 3.0f, 8.0f}, -90.0f, -20.0f, true);
  AddLight(0.0f);
  // The scale reaches out from the centre, so the top lies at -0.1 + 0.1 = 0.
  AddObject(Vector3f{0.0f, -0.1f, 0.0f}, Vector3f{6.0f, 0.1f, 6.0f});
}

}  // namespace graphics_test
