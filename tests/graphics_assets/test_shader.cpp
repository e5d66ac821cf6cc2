/*
 * Exercises the engine's shader programs on a live OpenGL context: linking, the uniforms and
 * attributes they expose, error text for a missing source file, and the pixels they produce.
 * Shader sources are found by relative path, so the fixture makes the source folder current before
 * a test body runs and restores the old one afterwards. Drawing tests create a Target, which stays
 * bound as the framebuffer, set uniforms on the program made current by Use, draw, and read single
 * pixels back. Models, textures and programs are released while the context still exists.
 */
#include <cmath>

#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include "Engine/Graphics/ModelLoader.h"
#include "Engine/Graphics/ShaderManager.h"
#include "Engine/Graphics/ShaderPrograms.h"
#include "Engine/Graphics/TextureCache.h"
#include "tests/support/AssetFiles.h"
#include "tools/AssetTools/DdsEncoder.h"

namespace {

// Runs in the source folder, where Assets/ holds the shader files and the
// generated textures and models.
class ShaderTest : public GlTest {
 protected:
  // The base call comes first because it creates the context. A fatal assertion there only returns
  // from the base method, so the current folder is still recorded and TearDown has a valid path to
  // go back to.
  void SetUp() override {
    GlTest::SetUp();
    previous = std::filesystem::current_path();
    std::filesystem::current_path(VELITH_SOURCE_DIR);
  }
  // Programs are deleted before the base teardown clears g_Engine. The folder is restored here as
  // well, which also covers a test that moved to another folder itself.
  void TearDown() override {
    ShaderManager::DeleteShaders(shaders);
    std::filesystem::current_path(previous);
    GlTest::TearDown();
  }

  std::filesystem::path previous;
  std::vector<Shader*> shaders;
};

// An offscreen 64 x 64 colour and depth target.
class Target {
 public:
  // Needs a current context and leaves its framebuffer bound, so later draws, clears and reads go
  // to it without another bind. Check complete before trusting any pixel.
  Target() {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(2, rbo);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rbo[1]);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glViewport(0, 0, kSize, kSize);
    Clear();
  }
  ~Target() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, rbo);
    glDeleteFramebuffers(1, &fbo);
  }
  void Clear() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Reads from whichever framebuffer is bound, so the Target must still be bound. Row 0 is the
  // bottom row. Pixel (32, 32) has its centre at 32.5, which is 2 * 32.5 / 64 - 1 = 0.016 in clip
  // space, just right of and above the middle.
  std::array<int, 4> Pixel(int x, int y) const {
    uint8_t p[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
  }

  static constexpr int kSize = 64;
  GLuint fbo = 0;
  GLuint rbo[2] = {0, 0};
  bool complete = false;
};

// Takes the full vertical angle: dividing by 360 rather than 180 gives half of it in radians, so
// 60 degrees yields f = 1 / tan(30) = 1.732. The same f serves x and y because the target is
// square. The last row makes w equal to -z, which needs p(3, 3) to be zero; depth then runs from
// -1 at the near plane to 1 at the far plane.
Matrix4x4 Perspective(float fovDegrees, float nearPlane, float farPlane) {
  const float f = 1.0f / std::tan(fovDegrees * 3.14159265f / 360.0f);
  Matrix4x4 p;
  p(0, 0) = f;
  p(1, 1) = f;
  p(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
  p(2, 3) = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
  p(3, 2) = -1.0f;
  p(3, 3) = 0.0f;
  return p;
}

// The up vector is fixed to +y, so the line from eye to target must not be vertical, or the
// sideways axis has no direction. The view from above therefore uses an eye of (0, 6, 0.01)
// instead of (0, 6, 0).
Matrix4x4 ViewFrom(const Vector3f& eye, const Vector3f& target) {
  Matrix4x4 v;
  LookAt(v, eye, target, Vector3f(0, 1, 0));
  return v;
}

// Sets neither program, uniforms nor textures; the caller does that first. The index buffer comes
// with the vertex array. firstIndex counts indices while GL wants bytes, so index 36 becomes
// offset 144, and baseVertex is added to each index read.
void DrawModel(const Model& m) {
  glBindVertexArray(m.vao);
  for (const Submesh& s : m.submeshes) {
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(s.indexCount), GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(uintptr_t{s.firstIndex} * 4u),
                             static_cast<GLint>(s.baseVertex));
  }
  glBindVertexArray(0);
}

// Alpha is left out because Clear writes alpha 255; an untouched pixel thus has brightness 0.
int Brightness(const std::array<int, 4>& p) { return p[0] + p[1] + p[2]; }

}  // namespace

TEST_F(ShaderTest, EveryProgramLinksSilently) {
  // Capturing starts before any program is built, since compile and link errors are printed to
  // standard output during construction.
  testing::internal::CaptureStdout();
  ShaderManager::CreateShaders(shaders);
  // Built directly from its description so that its messages fall inside the capture too.
  Shader wire(WireMeshShaderProgram().vertexPath, WireMeshShaderProgram().fragmentPath, kProgramWireMesh);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "");
  // Fatal, because the checks below index the vector up to 14.
  ASSERT_EQ(shaders.size(), 15u);
  EXPECT_EQ(shaders[8], nullptr);
  EXPECT_EQ(shaders[14], nullptr);
  for (int id = 0; id < 15; ++id) {
    if (id == 8 || id == 14) continue;
    ASSERT_NE(shaders[id], nullptr) << id;
    // The id has to equal the slot, as the other tests pick programs with shaders[kProgram...].
    EXPECT_EQ(shaders[id]->id, id);
    EXPECT_TRUE(shaders[id]->linked) << id;
  }
  EXPECT_TRUE(wire.linked);
}

TEST_F(ShaderTest, EveryUniformTheEngineSetsResolves) {
  ShaderManager::CreateShaders(shaders);
  Shader wire(WireMeshShaderProgram().vertexPath, WireMeshShaderProgram().fragmentPath, kProgramWireMesh);
  for (int id = 0; id < 15; ++id) {
    Shader* s = id == kProgramWireMesh ? &wire : shaders[id];
    if (!s) continue;
    // GL returns -1 for a uniform the linker removed as unused, just as for a misspelt one.
    // Entries marked unusedByProgram must stay at -1, so a shader that starts using one shows up
    // here, and the table has to be updated.
    for (const ProgramUniform& u : UniformsOfProgram(id)) {
      const GLint location = glGetUniformLocation(s->program, u.name.c_str());
      if (u.unusedByProgram) {
        EXPECT_EQ(location, -1) << "program " << id << " now uses " << u.name;
      } else {
        EXPECT_NE(location, -1) << "program " << id << " lacks " << u.name;
      }
      // The wrapper must agree with the driver in both cases, including -1 for an absent name.
      EXPECT_EQ(s->Location(u.name), location);
    }
  }
  // The skinned programs hold exactly kMaxBones bone matrices, and their
  // bone ids arrive as integers.
  for (int id : {kProgramLitBones, kProgramDepthBones, kProgramNoShadowBones}) {
    const GLuint program = shaders[id]->program;
    // Valid elements run from 0 to kMaxBones - 1, so the element numbered kMaxBones is the first
    // that must not exist.
    EXPECT_EQ(glGetUniformLocation(program, uniform::Element(uniform::BonesPrefix, kMaxBones).c_str()), -1) << id;
    GLint attributes = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &attributes);
    bool found = false;
    for (GLint a = 0; a < attributes; ++a) {
      char name[64];
      GLint size = 0;
      GLenum type = 0;
      glGetActiveAttrib(program, static_cast<GLuint>(a), sizeof name, nullptr, &size, &type, name);
      // The index of an active attribute is not its location, so the location is looked up by name
      // and the bone input is recognised by it.
      if (glGetAttribLocation(program, name) == kAttribBoneIds) {
        found = true;
        EXPECT_EQ(type, static_cast<GLenum>(GL_INT_VEC4)) << id;
      }
    }
    EXPECT_TRUE(found) << id;
  }
  // The instanced programs read their matrices at 7 and 11.
  for (int id : {kProgramLitInstanced, kProgramDepthInstanced}) {
    const GLuint program = shaders[id]->program;
    GLint attributes = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &attributes);
    std::vector<GLint> mat4Locations;
    for (GLint a = 0; a < attributes; ++a) {
      char name[64];
      GLint size = 0;
      GLenum type = 0;
      glGetActiveAttrib(program, static_cast<GLuint>(a), sizeof name, nullptr, &size, &type, name);
      if (type == GL_FLOAT_MAT4) mat4Locations.push_back(glGetAttribLocation(program, name));
    }
    // The driver chooses the order in which active attributes are listed, so the locations are
    // sorted before comparing. A mat4 fills four consecutive locations and reports the first: 7
    // covers 7 to 10, and 11 covers 11 to 14.
    std::sort(mat4Locations.begin(), mat4Locations.end());
    if (id == kProgramLitInstanced) {
      EXPECT_EQ(mat4Locations, (std::vector<GLint>{kAttribInstanceModel, kAttribInstanceMvp}));
    } else {
      EXPECT_EQ(mat4Locations, (std::vector<GLint>{kAttribInstanceModel}));
    }
  }
}

TEST_F(ShaderTest, BoneArrayIsSetInOneCallUpToItsSize) {
  ShaderManager::CreateShaders(shaders);
  Shader& s = *shaders[kProgramLitBones];
  s.Use();
  // Twenty matrices more than the shader array holds; the return value must be the number actually
  // set, cut to kMaxBones. Each matrix carries its own index as x, so a shifted upload would be
  // noticed.
  std::vector<Matrix4x4> bones(kMaxBones + 20);
  for (size_t i = 0; i < bones.size(); ++i) bones[i] = Matrix4x4::Translation(static_cast<float>(i), 2, 3);
  EXPECT_EQ(s.SetMat4Array(uniform::Bones, bones.data(), bones.size()), static_cast<size_t>(kMaxBones));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  float value[16];
  glGetUniformfv(s.program, s.Location(uniform::Element(uniform::BonesPrefix, 7)), value);
  EXPECT_EQ(value[12], 7.0f);  // column-major: translation in the last column
  EXPECT_EQ(value[13], 2.0f);
  // The unskinned program has no bone array, so nothing is set and the count is 0.
  EXPECT_EQ(shaders[kProgramLit]->SetMat4Array(uniform::Bones, bones.data(), 3), 0u);
}

TEST_F(ShaderTest, MissingFileIsReportedWithThePrefixLines) {
  const std::filesystem::path folder = FreshTestFolder();
  // The parent must exist, because copying a directory creates only the last folder of the
  // destination path.
  std::filesystem::create_directories(folder / "Assets");
  std::filesystem::copy(std::filesystem::path(VELITH_SOURCE_DIR) / "Assets/Shaders", folder / "Assets/Shaders");
  std::filesystem::remove(folder / "Assets/Shaders/lamp.fs");
  // From here the relative shader paths lead to the copy, which lacks lamp.fs. The folder path is
  // absolute and is not affected by the move.
  std::filesystem::current_path(folder);

  testing::internal::CaptureStdout();
  ShaderManager::CreateShaders(shaders);
  const std::string out = testing::internal::GetCapturedStdout();
  const size_t read =
      out.find("ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ Assets/Shaders/lamp.vs Assets/Shaders/lamp.fs\n");
  // Both stages are expected to fail although lamp.vs is present: one unreadable file spoils the
  // pair.
  const size_t vertex = out.find("ERROR::SHADER_COMPILATION_ERROR of type: VERTEX Assets/Shaders/lamp.vs\n");
  const size_t fragment = out.find("ERROR::SHADER_COMPILATION_ERROR of type: FRAGMENT Assets/Shaders/lamp.fs\n");
  const size_t link = out.find("ERROR::PROGRAM_LINKING_ERROR of type: PROGRAM Assets/Shaders/lamp.vs\n");
  ASSERT_NE(read, std::string::npos) << out;
  ASSERT_NE(vertex, std::string::npos) << out;
  ASSERT_NE(fragment, std::string::npos) << out;
  ASSERT_NE(link, std::string::npos) << out;
  EXPECT_LT(read, vertex);
  EXPECT_LT(vertex, fragment);
  EXPECT_LT(fragment, link);
  // These searches start at link, the first letter of the linking error. The newline before that
  // letter lies outside, so "\nERROR" can match only a later message.
  EXPECT_NE(out.find("\n -- --------------------------------------------------- -- \n", link), std::string::npos);
  // Only the lamp program is hit.
  EXPECT_EQ(out.find("\nERROR", link), std::string::npos) << out;
  ASSERT_NE(shaders[kProgramLamp], nullptr);
  EXPECT_NE(shaders[kProgramLamp]->program, 0u);
  EXPECT_FALSE(shaders[kProgramLamp]->linked);
  // Ids 8 and 14 are not listed because their slots are null.
  for (int id : {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13}) EXPECT_TRUE(shaders[id]->linked) << id;
}

TEST_F(ShaderTest, PrimitiveModelsFaceOutwards) {
  Shader wire(WireMeshShaderProgram().vertexPath, WireMeshShaderProgram().fragmentPath, kProgramWireMesh);
  ASSERT_TRUE(wire.linked);
  ModelLoader loader;
  Target target;
  ASSERT_TRUE(target.complete);
  glEnable(GL_DEPTH_TEST);
  // With back faces culled, a pixel is drawn only where a triangle's front side faces the camera,
  // so the winding of the models decides the result.
  glEnable(GL_CULL_FACE);
  // The near plane is close so that, seen from the centre, walls beyond 0.05 are not clipped; an
  // empty pixel then results from culling.
  const Matrix4x4 projection = Perspective(60.0f, 0.05f, 50.0f);
  for (const char* name : {"cube.fbxmvn", "sphere.fbxmvn", "capsulemaya.fbxmvn"}) {
    Model* m = loader.Load(name);
    ASSERT_NE(m, nullptr) << name << ": " << loader.lastError;
    wire.Use();
    wire.SetVec3(uniform::Color, 0.0f, 1.0f, 0.0f);
    // From outside, along each axis: the near side is drawn.
    for (const Vector3f& eye : {Vector3f(0, 0, 6), Vector3f(6, 0, 0), Vector3f(0, 6, 0.01f), Vector3f(-6, 0, 0)}) {
      target.Clear();
      wire.SetMat4(uniform::MVP, projection * ViewFrom(eye, Vector3f(0, 0, 0)));
      DrawModel(*m);
      EXPECT_EQ(target.Pixel(32, 32)[1], 255) << name << " seen from " << eye.x << "," << eye.y << "," << eye.z;
    }
    // From the centre every face is a back face.
    target.Clear();
    wire.SetMat4(uniform::MVP, projection * ViewFrom(Vector3f(0, 0, 0), Vector3f(0, 0, -1)));
    DrawModel(*m);
    EXPECT_EQ(target.Pixel(32, 32)[1], 0) << name;
  }
  glDisable(GL_CULL_FACE);
  loader.Release();
}

TEST_F(ShaderTest, LitProgramsShadeByTheWayTheLightTravels) {
  ShaderManager::CreateShaders(shaders);
  TextureCache cache;
  ModelLoader loader;
  // Set before Load, so that the cube's material can get its textures.
  loader.textureCache = &cache;
  Model* cube = loader.Load("cube.fbxmvn");
  ASSERT_NE(cube, nullptr) << loader.lastError;
  ASSERT_FALSE(cube->materials.empty());
  const Material& material = cube->materials[0];
  ASSERT_NE(material.DiffuseTexture.id, 0u) << cache.lastError;
  Target target;
  glEnable(GL_DEPTH_TEST);
  const Vector3f eye(0, 0, 5);
  const Matrix4x4 mvp = Perspective(45.0f, 0.1f, 50.0f) * ViewFrom(eye, Vector3f(0, 0, 0));
  for (int id : {kProgramLit, kProgramNoShadow}) {
    Shader& s = *shaders[id];
    s.Use();
    // Texture units 0, 1 and 2 have to be the ones kUnitDiffuse, kUnitNormal and kUnitSpecular
    // name, since the samplers receive those numbers below.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, material.DiffuseTexture.id);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, material.NormalTexture.id);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, material.SpecularTexture.id);
    glActiveTexture(GL_TEXTURE0);
    s.SetInt(uniform::MaterialDiffuse, kUnitDiffuse);
    s.SetInt(uniform::MaterialNormal, kUnitNormal);
    s.SetInt(uniform::MaterialSpecular, kUnitSpecular);
    s.SetFloat(uniform::MaterialShininess, material.shininess);
    s.SetMat4(uniform::MVP, mvp);
    s.SetMat4(uniform::Model, Matrix4x4::Identity());
    s.SetInt(uniform::DrawObject, 1);
    s.SetFloat(uniform::Alpha, 1.0f);
    s.SetInt(uniform::CastShadow, 0);
    // Gamma off: the colour is the shader's sum, ambient x albedo away from
    // the light.
    s.SetInt(uniform::Gamma, 0);
    s.SetFloat(uniform::GammaValue, 2.2f);
    s.SetVec3(uniform::DirLightAmbient, 0.25f, 0.25f, 0.25f);
    s.SetVec3(uniform::DirLightDiffuse, 1, 1, 1);
    s.SetVec3(uniform::DirLightSpecular, 1, 1, 1);
    s.SetVec3(uniform::ViewPos, eye);

    // Travelling towards -z the light falls on the face the camera sees.
    s.SetVec3(uniform::DirLightDirection, 0, 0, -1);
    target.Clear();
    DrawModel(*cube);
    const std::array<int, 4> lit = target.Pixel(32, 32);
    // Now the light travels along +z, away from the camera's side. The visible face has normal +z,
    // so its diffuse cosine turns from 1 to -1, which counts as none, and only ambient light is
    // left.
    s.SetVec3(uniform::DirLightDirection, 0, 0, 1);
    // Depth must be cleared as well: the same cube yields the same depths, and the default GL_LESS
    // test would reject the second draw and keep the lit colour.
    target.Clear();
    DrawModel(*cube);
    const std::array<int, 4> away = target.Pixel(32, 32);
    EXPECT_GT(Brightness(away), 0) << id;  // ambient only
    // Ambient alone gives 0.25 of the albedo and the lit side up to 1.25 plus the highlight.
    // Asking for twice rather than five times leaves room for the normal map and for channels that
    // saturate at 255.
    EXPECT_GT(Brightness(lit), 2 * Brightness(away)) << id;
    EXPECT_EQ(lit[3], 255) << id;
    // The cube does not reach the corner, so the clear colour must survive there.
    EXPECT_EQ(target.Pixel(1, 1), (std::array<int, 4>{0, 0, 0, 255})) << id;

    // drawObject 0 hides the object.
    s.SetInt(uniform::DrawObject, 0);
    target.Clear();
    DrawModel(*cube);
    EXPECT_EQ(Brightness(target.Pixel(32, 32)), 0) << id;
  }
  loader.Release();
  cache.Release();
}

TEST_F(ShaderTest, GuiProgramDrawsScreenQuadsAndBillboards) {
  ShaderManager::CreateShaders(shaders);
  const std::filesystem::path folder = FreshTestFolder();
  DdsImageDescription spec;
  spec.color = {255, 0, 0, 255};
  WriteFile(folder / "red.dds", EncodeSolidDds(spec));
  TextureCache cache;
  const GLuint texture = cache.Get((folder / "red.dds").string(), 0).id;
  ASSERT_NE(texture, 0u);

  // Strip order: top left, bottom left, top right, bottom right. The first three corners form one
  // triangle and the last three the other.
  const float corners[8] = {-1, 1, -1, -1, 1, 1, 1, -1};
  const float uvs[8] = {0, 0, 0, 1, 1, 0, 1, 1};
  GLuint vao = 0, vbo[2] = {0, 0};
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(2, vbo);
  // glVertexAttribPointer records the buffer bound at that moment, so each buffer is bound before
  // its own attribute is described.
  glBindBuffer(GL_ARRAY_BUFFER, vbo[0]);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, vbo[1]);
  glBufferData(GL_ARRAY_BUFFER, sizeof uvs, uvs, GL_STATIC_DRAW);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8, nullptr);

  Target target;
  Shader& gui = *shaders[kProgramGui];
  gui.Use();
  // Binds to the active texture unit, which must be the one kUnitGuiTexture selects.
  glBindTexture(GL_TEXTURE_2D, texture);
  gui.SetInt(uniform::GuiTexture, kUnitGuiTexture);
  gui.SetVec3(uniform::Tint, 1, 1, 1);
  gui.SetFloat(uniform::Alpha, 1.0f);
  gui.SetInt(uniform::Gamma, 1);

  // Screen quad: "model" alone places it, here the middle half of the screen.
  gui.SetInt(uniform::DrawObject, 0);
  // Scaling by 0.5 puts the edges at -0.5 and 0.5, which are pixels 16 and 48 of 64. Pixel (32,
  // 32) is inside and (4, 4) outside.
  gui.SetMat4(uniform::Model, Matrix4x4::Scale(0.5f, 0.5f, 1.0f));
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  std::array<int, 4> centre = target.Pixel(32, 32);
  EXPECT_GE(centre[0], 250);
  EXPECT_LE(centre[1] + centre[2], 4);
  EXPECT_EQ(Brightness(target.Pixel(4, 4)), 0);

  // Billboard: corners spread along camRight and camUp by the half size.
  target.Clear();
  // In this program drawObject selects the billboard path; in the lit programs it shows or hides
  // the object.
  gui.SetInt(uniform::DrawObject, 1);
  gui.SetMat4(uniform::VP, Matrix4x4::Identity());
  // With an identity VP the quad spans 0.5 - 0.25 to 0.5 + 0.25 on both axes, which is pixels 40
  // to 56. Hence (48, 48) is covered while (32, 32) and (60, 60) are not.
  gui.SetVec3(uniform::ParticleCenter, 0.5f, 0.5f, 0.0f);
  gui.SetVec3(uniform::CamRight, 1, 0, 0);
  gui.SetVec3(uniform::CamUp, 0, 1, 0);
  gui.SetVec3(uniform::BillboardSize, 0.25f, 0.25f, 0.0f);
  gui.SetVec3(uniform::Tint, 0.5f, 1, 1);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  const std::array<int, 4> billboard = target.Pixel(48, 48);
  // 255 * 0.5^(1 / 2.2) is about 186; without the encoding the value would be near 128.
  EXPECT_NEAR(billboard[0], 186, 3);  // half the linear red, encoded for display
  EXPECT_EQ(billboard[1], 0);
  EXPECT_EQ(Brightness(target.Pixel(32, 32)), 0);
  EXPECT_EQ(Brightness(target.Pixel(60, 60)), 0);

  glBindVertexArray(0);
  glDeleteBuffers(2, vbo);
  glDeleteVertexArrays(1, &vao);
  cache.Release();
}
