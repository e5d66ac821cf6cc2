// The shadow maps read back after real frames: what lands in them and where,
// the cascade ends on the lit programs, and the shadows in the lit picture.
#include <gtest/gtest.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Graphics/ShaderPrograms.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/c_Light.h"
#include "tests/support/GraphicsFixture.h"

namespace {

using graphics_test::Brightness;

constexpr int kMap = 2048;

std::vector<float> ReadMap(int k) {
  std::vector<float> depth(static_cast<size_t>(kMap) * kMap, -1.0f);
  glBindTexture(GL_TEXTURE_2D, g_s_Graphics->shadowMaps[k]);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return depth;
}

// Texel (x, y) and depth in [0, 1] of a world point in cascade k.
struct MapPoint {
  int x, y;
  float depth;
};
MapPoint InMap(int k, const Vector3f& p) {
  const Matrix4x4& m = g_s_Graphics->lightSpaceMatrices[k];
  float q[4];
  for (int r = 0; r < 4; ++r) q[r] = m(r, 0) * p.x + m(r, 1) * p.y + m(r, 2) * p.z + m(r, 3);
  return {static_cast<int>((q[0] / q[3] * 0.5f + 0.5f) * kMap), static_cast<int>((q[1] / q[3] * 0.5f + 0.5f) * kMap),
          q[2] / q[3] * 0.5f + 0.5f};
}

float At(const std::vector<float>& map, int x, int y) {
  if (x < 0 || y < 0 || x >= kMap || y >= kMap) return 2.0f;
  return map[static_cast<size_t>(y) * kMap + static_cast<size_t>(x)];
}

float Smallest(const std::vector<float>& map) { return *std::min_element(map.begin(), map.end()); }

// A small window, a camera at (0, 3, 8) looking at the origin, one light;
// no floor, so that only the objects a test adds reach the maps.
class ShadowMaps : public graphics_test::EngineTest {
 protected:
  void SetUp() override {
    Start(true, 32);
    if (HasFatalFailure()) return;
    camera = AddCamera(Vector3f{0.0f, 3.0f, 8.0f}, -90.0f, -20.0f, true);
    AddLight(0.0f);
  }
  // The scene start, then two frames (the second with face culling on).
  void Run() {
    StartScene();
    Frame();
    Frame();
  }
  c_Camera* camera = nullptr;
};

TEST_F(ShadowMaps, EmptyMapsReadOneAndAreClearedEachFrame) {
  Entity* cube = AddObject(Vector3f{0, 1, 0}, Vector3f{0.5f, 0.5f, 0.5f});
  Run();
  EXPECT_LT(Smallest(ReadMap(0)), 1.0f) << "the cube lands in the first cascade";
  GraphicsOf(cube)->isActive = false;
  Frame();
  for (int k = 0; k < 3; ++k) {
    const std::vector<float> map = ReadMap(k);
    EXPECT_EQ(Smallest(map), 1.0f) << k;
    EXPECT_EQ(*std::max_element(map.begin(), map.end()), 1.0f) << k;
  }
  // Outside a map reads as unshadowed too.
  float border[4] = {0, 0, 0, 0};
  glBindTexture(GL_TEXTURE_2D, graphics().shadowMaps[0]);
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(border[0], 1.0f);
  // The pass leaves the viewport at the map size (the frame resets it).
  GLint viewport[4] = {0, 0, 0, 0};
  graphics().ShadowPass();
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kMap);
  EXPECT_EQ(viewport[3], kMap);
}

TEST_F(ShadowMaps, CasterLandsWhereItsLightSpacePositionSays) {
  const Vector3f centre{0.5f, 1.0f, -0.5f};
  AddObject(centre, Vector3f{0.5f, 0.5f, 0.5f});
  Run();
  const std::vector<float> map = ReadMap(0);
  const MapPoint p = InMap(0, centre);
  ASSERT_GT(p.x, 20);
  ASSERT_LT(p.x, kMap - 20);
  // Its surface facing the light is nearer than its centre, by at most the
  // cube's half diagonal.
  const float d = At(map, p.x, p.y);
  EXPECT_LT(d, p.depth);
  const MapPoint corner = InMap(0, centre + graphics().ComputeCascadeBounds(std::vector<Vector3f>{centre}).forward);
  EXPECT_GT(d, p.depth - std::fabs(corner.depth - p.depth));
  // Away from it the map is empty: one unit beside it in light space.
  const MapPoint aside = InMap(0, centre + graphics().ComputeCascadeBounds(std::vector<Vector3f>{centre}).right * 2.0f);
  EXPECT_EQ(At(map, aside.x, aside.y), 1.0f);
}

TEST_F(ShadowMaps, CastersWithinTheWideningLandOutsideItDoNot) {
  // Positions along the light's axis F relative to the first slice: within
  // the 26 units towards the light, within the 7.5 away from it, and past
  // the widening towards the light.
  StartScene();
  graphics().ComputeCascades();
  std::vector<Vector3f> s[3];
  camera->UpdateCameraVectors();
  camera->GetCascadeCorners(camera->Position, s[0], s[1], s[2], 0.2f, 0.6f, graphics().shadowRange);
  const CascadeBounds box = graphics().ComputeCascadeBounds(s[0]);
  const float r = (box.lowest.x + box.highest.x) * 0.5f;
  const float u = (box.lowest.y + box.highest.y) * 0.5f;
  const float sliceTop = box.highest.z - 26.0f;
  const float sliceBottom = box.lowest.z + 7.5f;
  struct Case {
    const char* name;
    float f;
    bool lands;
  } cases[] = {{"23 towards the light", sliceTop + 23.0f, true},
               {"6 away from the light", sliceBottom - 6.0f, true},
               {"30 towards the light", sliceTop + 30.0f, false}};
  Entity* caster = AddObject(Vector3f{}, Vector3f{0.3f, 0.3f, 0.3f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector3f at = box.right * r + box.up * u + box.forward * c.f;
    caster->GetComponent<c_Transform>()->mTrans = at;
    Frame();
    Frame();
    const MapPoint p = InMap(0, at);
    const float d = At(ReadMap(0), p.x, p.y);
    if (c.lands) {
      EXPECT_LT(d, 1.0f);
    } else {
      EXPECT_EQ(d, 1.0f);
    }
  }
}

TEST_F(ShadowMaps, WhatReachesTheMaps) {
  struct Case {
    const char* name;
    bool skinned;
    float transparency;
    bool haveShadow;
    bool noShadows;
    bool lands;
  } cases[] = {
      {"static", false, 1.0f, true, false, true},
      {"static while noShadows", false, 1.0f, true, true, false},
      {"static without haveShadow", false, 1.0f, false, false, false},
      {"transparent", false, 0.5f, true, false, true},
      {"transparent without haveShadow", false, 0.5f, false, false, false},
      {"skinned", true, 1.0f, true, false, true},
      {"skinned without haveShadow", true, 1.0f, false, false, false},
      {"skinned while noShadows", true, 1.0f, true, true, true},
  };
  StartScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The strip faces the light (turned to face -x); the cube is centred
    // at the same point.
    Entity* e = c.skinned ? AddObject(Vector3f{0, 0, 0}, Vector3f{1, 1, 1}, Vector3f{0, -90, 0}, "skinned_strip.fbxanim")
                          : AddObject(Vector3f{0, 1, 0}, Vector3f{0.4f, 0.4f, 0.4f});
    c_Graphics* g = GraphicsOf(e);
    g->transparency = c.transparency;
    g->haveShadow = c.haveShadow;
    graphics().noShadows = c.noShadows;
    Frame();
    Frame();
    const std::vector<float> map = ReadMap(0);
    if (c.lands) {
      const MapPoint p = InMap(0, Vector3f{0, 1, 0});
      EXPECT_LT(At(map, p.x, p.y), 1.0f);
    } else {
      EXPECT_EQ(Smallest(map), 1.0f);
    }
    g->isActive = false;
    graphics().noShadows = false;
  }
}

TEST_F(ShadowMaps, CascadeEndsReachTheLitPrograms) {
  StartScene();
  for (float range : {64.0f, 10.0f}) {
    graphics().shadowRange = range;
    Frame();
    const float expected[3] = {0.2f * range, 0.6f * range, range};
    for (int id : {kProgramLit, kProgramLitInstanced, kProgramLitBones}) {
      Shader* shader = graphics().Program(id);
      ASSERT_NE(shader, nullptr);
      for (int k = 0; k < 3; ++k) {
        const std::string name = uniform::Element(uniform::CascadeEndPrefix, k);
        const GLint location = glGetUniformLocation(shader->program, name.c_str());
        ASSERT_GE(location, 0) << id << " " << name;
        float value = -1.0f;
        glGetUniformfv(shader->program, location, &value);
        EXPECT_NEAR(value, expected[k], 1e-4f) << "program " << id << " " << name;
      }
    }
  }
}

// Brightness of ambient x albedo for the (solid) diffuse texture of `g`'s
// first material, as the shader reads the sRGB texture; with `gammaValue`
// above 0 the light's gamma correction is applied to it.
int AmbientBrightness(const c_Graphics& g, float ambient, double gammaValue = 0.0) {
  glBindTexture(GL_TEXTURE_2D, g.materials.at(0).DiffuseTexture.id);
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  int sum = 0;
  for (int c = 0; c < 3; ++c) {
    const double v = pixels.at(static_cast<size_t>(c)) / 255.0;
    const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    double shaded = ambient * linear;
    if (gammaValue > 0.0) shaded = std::pow(shaded, 1.0 / gammaValue);
    sum += static_cast<int>(std::lround(255.0 * shaded));
  }
  return sum;
}

// The lit picture: a floor whose top is at y = 0, seen from (0, 3, 8).
class ShadowPicture : public graphics_test::SceneTest {
 protected:
  std::array<int, 2> Pixel(const Vector3f& p) {
    const Matrix4x4 vp = s_Graphics::ViewProjection(graphics().ActiveCamera());
    float c[4];
    for (int r = 0; r < 4; ++r) c[r] = vp(r, 0) * p.x + vp(r, 1) * p.y + vp(r, 2) * p.z + vp(r, 3);
    return {static_cast<int>((c[0] / c[3] * 0.5f + 0.5f) * windowSize),
            static_cast<int>((c[1] / c[3] * 0.5f + 0.5f) * windowSize)};
  }
  int BrightnessAt(const Vector3f& p) {
    const auto xy = Pixel(p);
    return Brightness(WindowPixel(xy[0], xy[1]));
  }
  c_BaseLight* Light() { return graphics().lightManager.mDenseList.front(); }
  // Bounds are stated with gamma off: a colour on screen is the shader's sum.
  void SetUp() override {
    SceneTest::SetUp();
    if (!HasFatalFailure()) Light()->gamma = false;
  }
};

TEST_F(ShadowPicture, CubeShadowFallsWhereTheLightTravelsAndTurnsWithIt) {
  // A cube standing on the floor. The light travels along +x (and down): the
  // floor at x = 2 lies in its shadow, x = -2 does not. Turned by 180
  // degrees in the editor, the light travels along -x and the shadow moves.
  AddObject(Vector3f{0, 1, 0}, Vector3f{1, 1, 1});
  StartScene();
  Frame();
  Frame();
  const Vector3f east{2.0f, 0.0f, 0.0f};
  const Vector3f west{-2.0f, 0.0f, 0.0f};
  const int eastLit = BrightnessAt(east);
  const int westLit = BrightnessAt(west);
  EXPECT_LT(eastLit * 2, westLit) << eastLit << " " << westLit;
  Light()->position.x = 180.0f;
  Frame();
  Frame();
  const int eastTurned = BrightnessAt(east);
  const int westTurned = BrightnessAt(west);
  EXPECT_LT(westTurned * 2, eastTurned) << eastTurned << " " << westTurned;
  EXPECT_NEAR(eastTurned, westLit, 6);
}

TEST_F(ShadowPicture, SkinnedModelInShadowIsShadedLikeAStaticOne) {
  // In the cube's shadow at x = 2: first a flat static slab, then the
  // skinned strip laid flat (facing up) at the same place and height.
  AddObject(Vector3f{0, 1, 0}, Vector3f{1, 1, 1});
  Entity* slab = AddObject(Vector3f{2.0f, 0.02f, 0.0f}, Vector3f{0.25f, 0.01f, 1.0f});
  Entity* strip = AddObject(Vector3f{2.0f, 0.03f, 1.0f}, Vector3f{1, 1, 1}, Vector3f{-90, 0, 0}, "skinned_strip.fbxanim");
  GraphicsOf(strip)->isActive = false;
  StartScene();
  Frame();
  Frame();
  const Vector3f spot{2.0f, 0.03f, 0.0f};
  const int lit = BrightnessAt(Vector3f{-2.0f, 0.0f, 0.0f});
  const int statics = BrightnessAt(spot);
  GraphicsOf(slab)->isActive = false;
  GraphicsOf(strip)->isActive = true;
  Frame();
  Frame();
  const int skinned = BrightnessAt(spot);
  EXPECT_LT(statics * 2, lit) << "the slab lies in the shadow";
  EXPECT_NEAR(skinned, statics, 6) << "lit " << lit;
}

TEST_F(ShadowPicture, WhereTheLightDoesNotReachAFaceReadsAmbientTimesAlbedo) {
  // Gamma off, no specular: a face turned away from the light, and the
  // floor or a skinned strip in a cube's shadow, read ambient x albedo, in
  // the shadowed programs and in the program without shadows.
  c_BaseLight* light = Light();
  light->ambient = Vector3f{0.25f, 0.25f, 0.25f};
  Entity* caster = AddObject(Vector3f{0, 1, 0}, Vector3f{1, 1, 1});  // its shadow covers x = 1..3
  AddObject(Vector3f{-2.5f, 1.0f, 1.0f}, Vector3f{1, 1, 1}, Vector3f{0, 45, 0});  // front right face away
  AddObject(Vector3f{1.5f, 0.0f, 3.5f}, Vector3f{1, 1, 1}, Vector3f{0, 45, 0}, "skinned_strip.fbxanim");
  AddObject(Vector3f{2.0f, 0.03f, 1.0f}, Vector3f{1, 1, 1}, Vector3f{-90, 0, 0}, "skinned_strip.fbxanim");
  StartScene();
  const int expected = AmbientBrightness(*GraphicsOf(caster), 0.25f);
  const float s = std::sqrt(0.5f);
  struct Point {
    const char* name;
    Vector3f at;
    bool needsShadows;
  };
  const Point points[] = {
      {"static face turned away", Vector3f{-2.5f + s, 1.0f, 1.0f + s}, false},
      {"skinned face turned away", Vector3f{1.5f, 1.0f, 3.5f}, false},
      {"floor in the shadow", Vector3f{2.6f, 0.0f, 0.0f}, true},
      {"skinned strip in the shadow", Vector3f{2.0f, 0.03f, 0.0f}, true},
  };
  for (bool noShadows : {false, true}) {
    graphics().noShadows = noShadows;
    Frame();
    Frame();
    for (const Point& point : points) {
      if (point.needsShadows && noShadows) continue;
      EXPECT_NEAR(BrightnessAt(point.at), expected, 6) << point.name << (noShadows ? ", no shadows" : "");
    }
  }
  // The floor in the open is lit well above its ambient part.
  EXPECT_GT(BrightnessAt(Vector3f{-1.0f, 0.0f, 3.0f}), 2 * expected);
}

}  // namespace

namespace {

// The shipped default level: the floor just left of and behind the cube at
// (2, 0.75, -2) lies in its shadow (the light, turned 120 degrees, travels
// towards -x and -z), and is darker than the open floor in front.
class DefaultLevelShadows : public graphics_test::EngineTest {};

TEST_F(DefaultLevelShadows, CubesShadowTheFloor) {
  engine.mCurrentScene = "DefaultLevel.txt";
  Start(true, 128);
  if (HasFatalFailure()) return;
  StartScene();
  ASSERT_NE(graphics().MainCamera(), nullptr);
  Frame();
  Frame();
  c_Camera& camera = graphics().ActiveCamera();
  auto brightness = [&](const Vector3f& p) {
    const Matrix4x4 vp = s_Graphics::ViewProjection(camera);
    float c[4];
    for (int r = 0; r < 4; ++r) c[r] = vp(r, 0) * p.x + vp(r, 1) * p.y + vp(r, 2) * p.z + vp(r, 3);
    return Brightness(WindowPixel(static_cast<int>((c[0] / c[3] * 0.5f + 0.5f) * windowSize),
                                  static_cast<int>((c[1] / c[3] * 0.5f + 0.5f) * windowSize)));
  };
  const int shadowed = brightness(Vector3f{0.0f, 0.0f, -4.0f});
  const int open = brightness(Vector3f{-1.0f, 0.0f, 3.0f});
  EXPECT_LT(shadowed * 10, open * 7) << shadowed << " " << open;
  // In the shadow only the light's ambient part remains, gamma corrected.
  const c_BaseLight& light = *graphics().lightManager.mDenseList.front();
  Entity* floor = nullptr;
  for (auto& [id, entity] : factory().mEntities) {
    if (entity.mName == "Floor") floor = &entity;
  }
  ASSERT_NE(floor, nullptr);
  ASSERT_TRUE(light.gamma);
  EXPECT_NEAR(shadowed, AmbientBrightness(*GraphicsOf(floor), light.ambient.x, light.gammaValue), 9);
}

}  // namespace
