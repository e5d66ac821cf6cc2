#pragma once
// Fixtures of the graphics tests: an engine with its systems (the graphics
// system with or without a small hidden window and OpenGL context), working
// in the source folder so that Assets/ holds the shaders, the generated
// textures and the primitive models.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Transform/c_Transform.h"
#include "Platform/GlWindow.h"

namespace graphics_test {

using Rgb = std::array<int, 3>;

// Sum of the three channels.
inline int Brightness(const Rgb& c) { return c[0] + c[1] + c[2]; }

class EngineTest : public ::testing::Test {
 protected:
  // withWindow: a hidden size x size window whose context is current before
  // the systems initialise.
  void Start(bool withWindow, int size = 128);
  void TearDown() override;

  // An entity with a transform and, when model is not empty, a graphics
  // component showing that model.
  Entity* AddObject(const Vector3f& position, const Vector3f& scale, const Vector3f& rotation = {},
                    const std::string& model = "cube.fbxmvn");
  c_Graphics* GraphicsOf(Entity* entity) { return entity ? entity->GetComponent<c_Graphics>() : nullptr; }
  // An entity with a light whose position.x (the light's yaw) is `angle`.
  c_BaseLight* AddLight(float angle);
  // An entity with a camera.
  c_Camera* AddCamera(const Vector3f& position, float yaw, float pitch, bool main);

  // The scene-start steps of every system but the interface.
  void StartScene();
  // Transforms, then one graphics frame.
  void Frame();
  // Pixel of the window's framebuffer (back buffer), origin bottom left.
  Rgb WindowPixel(int x, int y);
  // Pixel of render target 0.
  Rgb TargetPixel(int x, int y);
  // Writes the window's framebuffer as a binary PPM (for looking at a
  // failure); the name is relative to the test's binary folder.
  void SaveWindow(const std::string& name);

  s_Graphics& graphics() { return *g_s_Graphics; }
  FactoryBase& factory() { return engine.factory; }

  Engine engine;
  GlWindow window;
  int windowSize = 0;
  std::filesystem::path previousFolder;
  std::filesystem::path binaryFolder;
  bool started = false;
};

// A camera at (0, 3, 8) looking at the origin from the front, one light,
// and a floor of scale (6, 0.1, 6) whose top is at y = 0.
class SceneTest : public EngineTest {
 protected:
  void SetUp() override;
};

}  // namespace graphics_test
