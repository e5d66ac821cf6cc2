// The light: the uniforms of the lit programs read back with glGetUniformfv,
// the editor-mode turn, several lights, none active, none at all, repeated
// scene starts, and the gameplay's light turns.
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Graphics/Rotation.h"
#include "Engine/Graphics/ShaderPrograms.h"
#include "tests/support/GraphicsFixture.h"

namespace graphics_test {
namespace {

constexpr int kLitPrograms[5] = {0, 5, 9, 10, 1};
const Vector3f kLdStart{0.246266f, -0.969202f, 0.0f};
const Vector3f kLightDirStart{1.0f, -1.0f, 0.0f};

Vector3f Turned(float degrees, const Vector3f& v) {
  return RotatePoint(MakeRotation(degrees, Vector3f{0, 1, 0}), v);
}

void ExpectNear(const Vector3f& actual, const Vector3f& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

class LightTest : public EngineTest {
 protected:
  void SetUp() override {
    Start(true, 64);
    if (HasFatalFailure()) return;
    AddCamera(Vector3f{1, 2, 3}, -90, 0, true);
    AddObject(Vector3f{}, Vector3f{1, 1, 1});
  }

  Vector3f UniformVec3(int program, const char* name) {
    const GLuint p = graphics().Program(program)->program;
    float v[3] = {-99, -99, -99};
    glGetUniformfv(p, glGetUniformLocation(p, name), v);
    return Vector3f{v[0], v[1], v[2]};
  }
  float UniformFloat(int program, const char* name) {
    const GLuint p = graphics().Program(program)->program;
    float v = -99;
    glGetUniformfv(p, glGetUniformLocation(p, name), &v);
    return v;
  }
  int UniformInt(int program, const char* name) {
    const GLuint p = graphics().Program(program)->program;
    GLint v = -99;
    glGetUniformiv(p, glGetUniformLocation(p, name), &v);
    return v;
  }

  // The light uniforms of every lit program equal the light's values.
  void ExpectLightUniforms(const c_BaseLight& light, const Vector3f& direction) {
    for (int program : kLitPrograms) {
      SCOPED_TRACE(program);
      ExpectNear(UniformVec3(program, uniform::DirLightDirection), direction, "direction");
      ExpectNear(UniformVec3(program, uniform::DirLightAmbient), light.ambient, "ambient");
      ExpectNear(UniformVec3(program, uniform::DirLightDiffuse), light.diffuse * light.intensity, "diffuse");
      ExpectNear(UniformVec3(program, uniform::DirLightSpecular), light.specular, "specular");
      EXPECT_EQ(UniformInt(program, uniform::Gamma), light.gamma ? 1 : 0);
      EXPECT_FLOAT_EQ(UniformFloat(program, uniform::GammaValue), light.gammaValue);
      ExpectNear(UniformVec3(program, uniform::ViewPos), Vector3f{1, 2, 3}, "viewPos");
    }
    for (int program : {0, 5, 1}) {
      EXPECT_EQ(UniformInt(program, uniform::CastShadow), light.castShadow ? 1 : 0) << program;
      EXPECT_EQ(UniformInt(program, "shadowMap[2]"), 6) << program;
    }
  }
};

}  // namespace

TEST_F(LightTest, EditorModeTurnFollowsTheFirstLight) {
  c_BaseLight* light = AddLight(0);
  light->intensity = 0.5f;
  StartScene();
  engine.isPlaying = false;
  Frame();
  ExpectLightUniforms(*light, kLdStart);
  // Turning the first light's x turns the light in the next frame.
  light->position.x = 90;
  Frame();
  ExpectNear(graphics().lightDir, Turned(90, kLightDirStart), "lightDir");
  ExpectNear(graphics().ld, Turned(90, kLdStart), "ld");
  EXPECT_EQ(graphics().lightAngle, 90.0f);
  ExpectLightUniforms(*light, Turned(90, kLdStart));
  Frame();
  ExpectLightUniforms(*light, Turned(90, kLdStart));
}

TEST_F(LightTest, TheLastActiveLightWins) {
  c_BaseLight* first = AddLight(40);
  c_BaseLight* second = AddLight(0);
  second->ambient = Vector3f{0.1f, 0.2f, 0.3f};
  second->diffuse = Vector3f{0.5f, 0.25f, 1.0f};
  second->intensity = 2.0f;
  second->specular = Vector3f{0.7f, 0.6f, 0.5f};
  second->gamma = false;
  second->gammaValue = 1.8f;
  second->castShadow = false;
  StartScene();
  Frame();
  Frame();
  // The direction follows the first light's angle; the colours the last.
  ExpectLightUniforms(*second, Turned(40, kLdStart));
  (void)first;
}

TEST_F(LightTest, NoActiveLightKeepsTheLastValues) {
  c_BaseLight* light = AddLight(0);
  light->ambient = Vector3f{0.4f, 0.4f, 0.4f};
  StartScene();
  Frame();
  const c_BaseLight before = *light;
  light->isActive = false;
  light->ambient = Vector3f{0.9f, 0.1f, 0.1f};
  Frame();
  Frame();
  ExpectLightUniforms(before, kLdStart);
}

TEST_F(LightTest, NoLightAtAllLightsWithTheDefaults) {
  StartScene();
  graphics().recordDraws = true;
  Frame();
  Frame();
  const c_BaseLight defaults;
  ExpectLightUniforms(defaults, kLdStart);
  // No light cube (program 0 draws nothing here), no angle.
  for (const DrawCall& draw : graphics().lastFrame.draws) EXPECT_NE(draw.program, 0);
  EXPECT_EQ(graphics().GetAngle(), 0.0f);
  graphics().SetAngle(30);
  EXPECT_EQ(graphics().GetAngle(), 0.0f);
  // And the scene start does not turn anything.
  StartScene();
  ExpectNear(graphics().lightDir, kLightDirStart, "lightDir");
  ExpectNear(graphics().ld, kLdStart, "ld");
}

TEST_F(LightTest, LightCubeDrawnAtTheFirstLight) {
  AddLight(0);
  StartScene();
  graphics().recordDraws = true;
  Frame();
  int cubes = 0;
  for (const DrawCall& draw : graphics().lastFrame.draws) cubes += draw.program == 0 ? 1 : 0;
  EXPECT_EQ(cubes, 1);
}

TEST_F(LightTest, RepeatedSceneStartsDoNotDrift) {
  c_BaseLight* light = AddLight(30);
  engine.isPlaying = true;  // the editor-mode update would hide a drift
  for (int scene = 0; scene < 4; ++scene) {
    engine.systemManager.OnSceneLoad();
    StartScene();
    Frame();
    ExpectNear(graphics().lightDir, Turned(30, kLightDirStart), "lightDir");
    ExpectNear(graphics().ld, Turned(30, kLdStart), "ld");
    ExpectLightUniforms(*light, Turned(30, kLdStart));
  }
}

TEST_F(LightTest, GameplayTurns) {
  AddLight(0);
  StartScene();
  s_Graphics& g = graphics();
  // RotateLight there and back.
  g.RotateLight(90);
  ExpectNear(g.lightDir, Turned(90, kLightDirStart), "lightDir");
  EXPECT_EQ(g.lightAngle, 90.0f);
  g.RotateLight(-90);
  ExpectNear(g.lightDir, kLightDirStart, "lightDir");
  ExpectNear(g.ld, kLdStart, "ld");
  EXPECT_EQ(g.lightAngle, 0.0f);

  // RotateLightClamped: the horizontal angle to the reference must stay
  // within (15.4, 159.4) degrees; lightAngle is not changed.
  // lightDir (1, -1, 0) is 90 degrees from it, and a turn by t makes it
  // 90 + t degrees.
  const Vector3f reference{0, 0, 1};
  struct Case {
    float degrees;
    bool turns;
  } cases[] = {{10, true}, {-60, true}, {69, true}, {69.5f, false}, {-74.5f, true}, {-74.7f, false}};
  for (const Case& c : cases) {
    g.lightDir = kLightDirStart;
    g.ld = kLdStart;
    EXPECT_EQ(g.RotateLightClamped(reference, c.degrees), c.turns) << c.degrees;
    const Vector3f expected = c.turns ? Turned(c.degrees, kLightDirStart) : kLightDirStart;
    ExpectNear(g.lightDir, expected, "clamped lightDir");
    ExpectNear(g.ld, c.turns ? Turned(c.degrees, kLdStart) : kLdStart, "clamped ld");
    EXPECT_EQ(g.lightAngle, 0.0f);
  }

  // "SetAngle" then a scene start turns from (1, -1, 0) by that angle.
  g.SetAngle(30);
  EXPECT_EQ(g.GetAngle(), 30.0f);
  StartScene();
  ExpectNear(g.lightDir, Turned(30, kLightDirStart), "after SetAngle");
}

}  // namespace graphics_test
