// The graphics system's objects: what Init makes, that Shutdown deletes every
// one of them, and that the system runs without a context.
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/ShaderPrograms.h"
#include "tests/support/GraphicsFixture.h"

namespace graphics_test {
namespace {

// Start(true) must give a working GL context: the tests on this fixture call GL directly and read
// object names that Init has filled in.
class GraphicsSystemTest : public EngineTest {
 protected:
  void SetUp() override { Start(true); }
};

// Reads one property of mip level 0. The query works on the bound texture, so this binds it and
// then leaves the 2D binding at 0; a caller that needs the texture bound must bind it again
// afterwards. If GL rejects the query, value stays 0 and a size check fails.
GLint TextureLevelParameter(GLuint texture, GLenum parameter) {
  GLint value = 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
  glBindTexture(GL_TEXTURE_2D, 0);
  return value;
}

// The status belongs to whatever is bound, so the framebuffer is bound for the query. The window's
// framebuffer is bound on return, whatever was bound before.
GLenum FramebufferStatus(GLuint framebuffer) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return status;
}

}  // namespace

TEST_F(GraphicsSystemTest, InitMakesEveryObject) {
  s_Graphics& g = graphics();
  // An assert, not an expect: without a ready context the GL calls below have nothing to run on.
  ASSERT_TRUE(g.GlReady());
  // The program list: 15 entries, all linked, 8 and 14 empty; WireMesh
  // belongs to the debug-shape queue.
  ASSERT_NE(g.shaders, nullptr);
  // Must hold before the loop, which indexes entries 0 to 14 unchecked.
  ASSERT_EQ(g.shaders->size(), 15u);
  for (int id = 0; id < 15; ++id) {
    Shader* shader = (*g.shaders)[static_cast<size_t>(id)];
    // Empty slots keep their place, so a shader's index equals its id: the entry after the gap at
    // 8 is still number 9.
    if (id == 8 || id == 14) {
      EXPECT_EQ(shader, nullptr) << id;
    } else {
      ASSERT_NE(shader, nullptr) << id;
      EXPECT_TRUE(shader->linked) << id;
      EXPECT_EQ(shader->id, id);
    }
  }
  ASSERT_TRUE(g.debugQueue.wireMesh);
  EXPECT_TRUE(g.debugQueue.wireMesh->linked);
  EXPECT_EQ(g.debugQueue.wireMesh->id, kProgramWireMesh);
  // at() throws on a missing key, where operator[] would quietly insert an empty name.
  EXPECT_EQ(g.debugQueue.primitiveModels.at(4), "cube.fbxmvn");
  EXPECT_EQ(g.debugQueue.primitiveModels.at(3), "sphere.fbxmvn");
  EXPECT_EQ(g.debugQueue.primitiveModels.at(5), "capsulemaya.fbxmvn");
  // Compared by address: the loader has to use the system's own cache, the one whose entries are
  // looked up below and collected in the shutdown test.
  EXPECT_EQ(g.modelLoader.textureCache, &g.textureCache);

  // The metal-roof textures, diffuse then specular.
  const Texture& diffuse = g.textureCache.textures.at("Assets/Textures/metal_roof_diff.dds");
  const Texture& specular = g.textureCache.textures.at("Assets/Textures/metal_roof_spec.dds");
  EXPECT_NE(diffuse.id, 0u);
  EXPECT_EQ(diffuse.kind, 0);
  EXPECT_NE(specular.id, 0u);
  EXPECT_EQ(specular.kind, 2);

  // Shadow maps: 2048 x 2048 depth, nearest, clamped to a white border.
  EXPECT_TRUE(glIsFramebuffer(g.shadowFramebuffer));
  for (GLuint map : g.shadowMaps) {
    // GL answers true only once a generated name has been bound, so this proves a texture object
    // exists and not just a reserved name.
    ASSERT_TRUE(glIsTexture(map));
    EXPECT_EQ(TextureLevelParameter(map, GL_TEXTURE_WIDTH), 2048);
    EXPECT_EQ(TextureLevelParameter(map, GL_TEXTURE_HEIGHT), 2048);
    EXPECT_GT(TextureLevelParameter(map, GL_TEXTURE_DEPTH_SIZE), 0);
    // TextureLevelParameter left nothing bound, so the map is bound again for the sampler queries.
    glBindTexture(GL_TEXTURE_2D, map);
    GLint wrap = 0;
    GLint filter = 0;
    float border[4] = {0, 0, 0, 0};
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(wrap, GL_CLAMP_TO_BORDER);
    EXPECT_EQ(filter, GL_NEAREST);
    // The array starts at 0, so a 1 here can only come from GL. With this border, a lookup outside
    // the map reads depth 1.0, the far end of the depth range.
    EXPECT_EQ(border[0], 1.0f);
    EXPECT_EQ(border[3], 1.0f);
  }

  // Three complete render targets with 2048 x 2048 colour textures.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(FramebufferStatus(g.targetFramebuffers[i]), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE)) << i;
    EXPECT_EQ(TextureLevelParameter(g.targetTextures[i], GL_TEXTURE_WIDTH), 2048);
    EXPECT_TRUE(glIsRenderbuffer(g.targetDepthBuffers[i]));
  }

  // FreeType and the 96-byte text buffer.
  EXPECT_NE(g.fonts.library, nullptr);
  EXPECT_TRUE(glIsVertexArray(g.fonts.textVao));
  GLint bytes = 0;
  glBindBuffer(GL_ARRAY_BUFFER, g.fonts.textVbo);
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  EXPECT_EQ(bytes, 96);

  // The built-in material.
  EXPECT_TRUE(glIsTexture(g.fallbackMaterial.DiffuseTexture.id));
  EXPECT_TRUE(glIsTexture(g.fallbackMaterial.NormalTexture.id));
  EXPECT_TRUE(glIsTexture(g.fallbackMaterial.SpecularTexture.id));
  EXPECT_EQ(g.fallbackMaterial.shininess, 64.0f);
}

// Works in three steps: draw so that objects made on demand exist, copy their GL names, then tear
// down and ask GL about the copies. The copies are needed because Shutdown sets the fields
// themselves to 0.
TEST_F(GraphicsSystemTest, ShutdownDeletesEveryName) {
  s_Graphics& g = graphics();
  // A scene, a frame and some buffers made on the way, so that every kind of
  // object exists.
  AddCamera(Vector3f{0, 2, 6}, -90, -10, true);
  AddLight(0);
  AddObject(Vector3f{}, Vector3f{1, 1, 1});
  StartScene();
  g.shadowQuadTriangles.push_back({Vector3f{0, 0.01f, 0}, Vector3f{1, 0.01f, 0}, Vector3f{0, 0.01f, 1}});
  Frame();
  Frame();
  // GL answers false for name 0, so an object that was never made would pass the deletion checks
  // unnoticed. These asserts rule that out.
  ASSERT_NE(g.guiQuadVao, 0u);
  ASSERT_NE(g.instanceModelBuffer, 0u);
  ASSERT_FALSE(g.modelLoader.models.empty());
  // The pointer is good only until teardown, which empties the model cache; its buffer names are
  // copied out before that.
  Model* cube = g.modelLoader.models.at("cube.fbxmvn");
  ASSERT_NE(cube, nullptr);

  std::vector<GLuint> textures = {g.shadowMaps[0], g.shadowMaps[1], g.shadowMaps[2],
                                  g.targetTextures[0], g.targetTextures[1], g.targetTextures[2],
                                  g.fallbackMaterial.DiffuseTexture.id, g.fallbackMaterial.NormalTexture.id,
                                  g.fallbackMaterial.SpecularTexture.id};
  for (const auto& [path, texture] : g.textureCache.textures) {
    (void)path;
    // An entry with id 0 holds no GL texture, so there is no name to follow.
    if (texture.id) textures.push_back(texture.id);
  }
  const std::vector<GLuint> framebuffers = {g.shadowFramebuffer, g.targetFramebuffers[0], g.targetFramebuffers[1],
                                            g.targetFramebuffers[2]};
  const std::vector<GLuint> renderbuffers = {g.targetDepthBuffers[0], g.targetDepthBuffers[1],
                                             g.targetDepthBuffers[2]};
  const std::vector<GLuint> buffers = {g.fonts.textVbo, g.guiQuadVbo, g.shadowQuadVbo, g.instanceModelBuffer,
                                       g.instanceMvpBuffer, cube->indexBuffer, cube->positionBuffer};
  const std::vector<GLuint> arrays = {g.fonts.textVao, g.guiQuadVao, g.shadowQuadVao, cube->vao};
  std::vector<GLuint> programs = {g.debugQueue.wireMesh->program};
  for (Shader* shader : *g.shaders) {
    // Slots 8 and 14 are null and must be skipped before the program is read.
    if (shader) programs.push_back(shader->program);
  }

  // The scene and the managers go first and the graphics system last. The context has to survive
  // Shutdown, since the checks below still call GL.
  engine.systemManager.OnSceneLoad();
  engine.factory.ClearAllManagers();
  g.Shutdown();

  for (GLuint name : textures) EXPECT_FALSE(glIsTexture(name)) << name;
  for (GLuint name : framebuffers) EXPECT_FALSE(glIsFramebuffer(name)) << name;
  for (GLuint name : renderbuffers) EXPECT_FALSE(glIsRenderbuffer(name)) << name;
  for (GLuint name : buffers) EXPECT_FALSE(glIsBuffer(name)) << name;
  for (GLuint name : arrays) EXPECT_FALSE(glIsVertexArray(name)) << name;
  // GL only marks a program for deletion while it is current, and glIsProgram stays true until
  // then. This therefore also needs Shutdown to leave none of these programs in use.
  for (GLuint name : programs) EXPECT_FALSE(glIsProgram(name)) << name;

  // Every name held is 0 and every cache empty.
  EXPECT_EQ(g.shaders, nullptr);
  EXPECT_FALSE(g.debugQueue.wireMesh);
  EXPECT_TRUE(g.modelLoader.models.empty());
  EXPECT_TRUE(g.textureCache.textures.empty());
  EXPECT_EQ(g.fonts.library, nullptr);
  // This list is built after Shutdown, so it reads the fields as they are now, unlike the vectors
  // of names saved earlier.
  for (uint32_t name : {g.shadowFramebuffer, g.shadowMaps[0], g.shadowMaps[1], g.shadowMaps[2], g.targetTextures[0],
                        g.targetTextures[1], g.targetTextures[2], g.targetDepthBuffers[0], g.targetDepthBuffers[1],
                        g.targetDepthBuffers[2], g.targetFramebuffers[0], g.targetFramebuffers[1],
                        g.targetFramebuffers[2], g.guiQuadVao, g.guiQuadVbo, g.debugLineVao, g.debugLineVbo,
                        g.shadowQuadVao, g.shadowQuadVbo, g.fonts.textVao, g.fonts.textVbo, g.instanceModelBuffer,
                        g.instanceMvpBuffer, g.fallbackMaterial.DiffuseTexture.id}) {
    EXPECT_EQ(name, 0u);
  }
}

// Without a context the system keeps its CPU state and draws nothing.
class HeadlessGraphicsTest : public EngineTest {
 protected:
  void SetUp() override { Start(false); }
};

// Runs the usual scene set-up and one frame with no context. The camera choice and instance
// grouping must still work, while anything that needs GL stays null, empty or 0.
TEST_F(HeadlessGraphicsTest, RunsScenesWithoutMakingAnything) {
  s_Graphics& g = graphics();
  EXPECT_FALSE(g.GlReady());
  EXPECT_EQ(g.shaders, nullptr);
  c_Camera* camera = AddCamera(Vector3f{0, 2, 6}, -90, 0, true);
  AddLight(30);
  Entity* cube = AddObject(Vector3f{}, Vector3f{1, 1, 1});
  StartScene();
  Frame();
  EXPECT_EQ(g.MainCamera(), camera);
  // The group is keyed by model name and filled even though the model was never loaded, as the
  // empty model cache on the next line shows.
  EXPECT_EQ(g.instanceGroups.at("cube.fbxmvn"), (std::vector<c_Graphics*>{GraphicsOf(cube)}));
  EXPECT_TRUE(g.modelLoader.models.empty());
  EXPECT_EQ(g.lastFrame.drawCalls, 0u);
  EXPECT_EQ(g.shadowFramebuffer, 0u);
}

}  // namespace graphics_test
