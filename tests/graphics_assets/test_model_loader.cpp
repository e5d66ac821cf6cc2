/*
 * Runs ModelLoader against real files and a GL context, from reading a model to deleting its GL
 * objects. The fixture makes a fresh folder the working directory, because the loader looks for
 * models under the relative path Assets/Models, and connects the loader to a texture cache. Tests
 * write encoded models there, load them by name and inspect the cached entry, the log or the GL
 * state. They also tell a damaged file, remembered as a null entry, from one that cannot be
 * opened, which leaves no entry.
 */
#include <cmath>
#include <cstring>

#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include "Engine/Graphics/ModelLoader.h"
#include "Engine/Graphics/TextureCache.h"
#include "tests/support/AssetFiles.h"
#include "tools/AssetTools/DdsEncoder.h"
#include "tools/AssetTools/PrimitiveModels.h"

namespace {

// Works in a folder of its own holding Assets/Models and Assets/Textures.
class ModelLoaderTest : public GlTest {
 protected:
  // The old working directory must be saved before it is changed, and the texture cache must be
  // set before the first Load, which fills materials through it.
  void SetUp() override {
    GlTest::SetUp();
    previous = std::filesystem::current_path();
    folder = FreshTestFolder();
    std::filesystem::create_directories(folder / "Assets/Models");
    std::filesystem::current_path(folder);
    loader.textureCache = &cache;
  }
  // The loader and the cache delete GL objects, so both are released before the base class ends
  // its part.
  void TearDown() override {
    loader.Release();
    cache.Release();
    std::filesystem::current_path(previous);
    GlTest::TearDown();
  }

  // A failed ASSERT here leaves only this helper; the calling test goes on and then fails at its
  // Load.
  void WriteModel(const std::string& name, const Model& m,
                  const std::vector<MaterialTextureNames>& materials = DefaultMaterialNames()) {
    std::string bytes;
    std::string error;
    ASSERT_TRUE(EncodeModelFile(m, materials, bytes, error)) << error;
    WriteFile(folder / "Assets/Models" / name, bytes);
  }

  std::filesystem::path previous;
  std::filesystem::path folder;
  // Declared before the loader, so it is destroyed after it and the loader's pointer stays valid
  // to the end.
  TextureCache cache;
  ModelLoader loader;
};

}  // namespace

TEST_F(ModelLoaderTest, OnePointerAndOneReadPerName) {
  WriteModel("cube.fbxmvn", BuildCubeModel());
  Model* first = loader.Load("cube.fbxmvn");
  ASSERT_NE(first, nullptr) << loader.lastError;
  EXPECT_FALSE(first->isAnimated);
  EXPECT_EQ(first->directory, "cube.fbxmvn");
  EXPECT_EQ(first->meshData.positions.size(), 24u);
  EXPECT_EQ(first->boundsMax, Vector3f(1, 1, 1));
  EXPECT_NE(first->vao, 0u);
  // The file is not read again: gone or damaged, the cached model stays.
  WriteFile(folder / "Assets/Models/cube.fbxmvn", "garbage");
  EXPECT_EQ(loader.Load("cube.fbxmvn"), first);
  std::filesystem::remove(folder / "Assets/Models/cube.fbxmvn");
  EXPECT_EQ(loader.Load("cube.fbxmvn"), first);
  EXPECT_EQ(loader.models.size(), 1u);
}

TEST_F(ModelLoaderTest, MaterialsAreFilledThroughTheTextureCache) {
  DdsImageDescription spec;
  WriteFile(folder / "Assets/Textures/Default_diff.dds", EncodeSolidDds(spec));
  WriteFile(folder / "Assets/Textures/Default_norm.dds", EncodeSolidDds(spec));
  // Only the diffuse and normal files of the first material were written. Default_spec.dds, x.dds
  // and y.dds are missing, and the load must still succeed.
  WriteModel("cube.fbxmvn", BuildCubeModel(),
             {{"Default_diff.dds", "Default_spec.dds", "Default_norm.dds"}, {"Default_diff.dds", "x.dds", "y.dds"}});
  Model* m = loader.Load("cube.fbxmvn");
  ASSERT_NE(m, nullptr) << loader.lastError;
  ASSERT_EQ(m->materials.size(), 2u);
  const Material& mat = m->materials[0];
  EXPECT_NE(mat.DiffuseTexture.id, 0u);
  EXPECT_EQ(mat.DiffuseTexture.path, "Assets/Textures/Default_diff.dds");
  EXPECT_EQ(mat.NormalTexture.kind, 1);
  EXPECT_NE(mat.NormalTexture.id, 0u);
  EXPECT_EQ(mat.SpecularTexture.id, 0u);  // missing: the model is still used
  EXPECT_EQ(mat.shininess, 64.0f);
  EXPECT_EQ(m->materials[1].DiffuseTexture.id, mat.DiffuseTexture.id);  // one texture per path
}

TEST_F(ModelLoaderTest, MaterialIndexPastTheListIsLegalAndLogged) {
  WriteModel("bare.fbxmvn", BuildCubeModel(), {});
  Model* m = loader.Load("bare.fbxmvn");
  ASSERT_NE(m, nullptr) << loader.lastError;
  EXPECT_TRUE(m->materials.empty());
  // The note made while parsing reaches the log with the path of the model in front.
  EXPECT_NE(Log().find("Assets/Models/bare.fbxmvn: submesh 0 names material 0 of 0"), std::string::npos) << Log();
}

TEST_F(ModelLoaderTest, DamagedFileIsReportedAndNeverCachedAsGood) {
  std::string bytes;
  std::string error;
  ASSERT_TRUE(EncodeModelFile(BuildCubeModel(), DefaultMaterialNames(), bytes, error));
  // Half of a valid encoding: the file opens, but parsing fails.
  WriteFile(folder / "Assets/Models/broken.fbxmvn", bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(loader.Load("broken.fbxmvn"), nullptr);
  EXPECT_NE(loader.lastError.find("Assets/Models/broken.fbxmvn"), std::string::npos);
  EXPECT_NE(Log().find("Damaged model file Assets/Models/broken.fbxmvn: "), std::string::npos);
  ASSERT_EQ(loader.models.count("broken.fbxmvn"), 1u);
  // The null entry is what marks the file as damaged; without it each Load would read and log the
  // file again.
  EXPECT_EQ(loader.models.at("broken.fbxmvn"), nullptr);

  // Mended on disk: the failure stands until its entry is erased, as the
  // editor does before reloading a converted file.
  WriteFile(folder / "Assets/Models/broken.fbxmvn", bytes);
  const size_t logSize = Log().size();
  EXPECT_EQ(loader.Load("broken.fbxmvn"), nullptr);
  EXPECT_EQ(Log().size(), logSize);  // not read nor logged again
  loader.models.erase("broken.fbxmvn");
  EXPECT_NE(loader.Load("broken.fbxmvn"), nullptr);
  // Unload drops the entry of a good model too, so the Load after it reads the file anew.
  loader.Unload("broken.fbxmvn");
  EXPECT_EQ(loader.models.count("broken.fbxmvn"), 0u);
  EXPECT_NE(loader.Load("broken.fbxmvn"), nullptr);
}

TEST_F(ModelLoaderTest, UnopenableNamesAreRetriedAndLoggedOnce) {
  std::filesystem::create_directories(folder / "Assets/Models/folder.fbxmvn");
  // A file that is not there, an empty name and a folder with a model's name must all end in the
  // same way, with null and no entry.
  for (const std::string name : {"missing.fbxmvn", "", "folder.fbxmvn"}) {
    EXPECT_EQ(loader.Load(name), nullptr) << name;
    EXPECT_EQ(loader.lastError, "Cannot Load file\n");
    EXPECT_EQ(loader.Load(name), nullptr) << name;
    EXPECT_EQ(loader.models.count(name), 0u) << name;
  }
  size_t count = 0;
  // Two loads of this name have failed by now, yet the line may stand in the log only once.
  for (size_t at = Log().find("Cannot Load file Assets/Models/missing.fbxmvn\n"); at != std::string::npos;
       at = Log().find("Cannot Load file Assets/Models/missing.fbxmvn\n", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 1u);
  // No entry was kept for the name, so a file that turns up later is found without erasing
  // anything.
  WriteModel("missing.fbxmvn", BuildSphereModel());
  EXPECT_NE(loader.Load("missing.fbxmvn"), nullptr);
}

TEST_F(ModelLoaderTest, AnimatedUploadHasIntegerBoneIds) {
  WriteModel("strip.fbxanim", BuildSkinnedStripModel());
  Model* m = loader.Load("strip.fbxanim");
  ASSERT_NE(m, nullptr) << loader.lastError;
  ASSERT_TRUE(m->isAnimated);
  auto* animated = dynamic_cast<AnimatedModel*>(m);
  ASSERT_NE(animated, nullptr);
  EXPECT_TRUE(std::isinf(animated->boundsMin.y));
  EXPECT_EQ(animated->clips.size(), 2u);
  EXPECT_NE(animated->boneBuffer, 0u);

  // Attribute settings belong to the vertex array, so it must be bound before they are queried.
  glBindVertexArray(m->vao);
  GLint integer = -1, size = 0, type = 0, stride = 0;
  glGetVertexAttribiv(5, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
  glGetVertexAttribiv(5, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
  glGetVertexAttribiv(5, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
  glGetVertexAttribiv(5, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
  // The ids must reach the shader as integers; set up as a float attribute they would be converted
  // and could not serve as integer ids.
  EXPECT_EQ(integer, GL_TRUE);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(type, GL_INT);
  // One vertex holds four 4-byte ids and then four 4-byte weights, 32 bytes in all, which is why
  // the weights of attribute 6 start at 16.
  EXPECT_EQ(stride, 32);
  glGetVertexAttribiv(6, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
  EXPECT_EQ(integer, GL_FALSE);
  void* offset = nullptr;
  glGetVertexAttribPointerv(6, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(offset), 16u);
  glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
  EXPECT_EQ(size, 2);
  glBindVertexArray(0);
}

TEST_F(ModelLoaderTest, ReleaseDeletesEveryObject) {
  WriteModel("cube.fbxmvn", BuildCubeModel());
  WriteModel("strip.fbxanim", BuildSkinnedStripModel());
  Model* cube = loader.Load("cube.fbxmvn");
  Model* strip = loader.Load("strip.fbxanim");
  ASSERT_TRUE(cube && strip);
  // The names are copied first, because Release empties the model list and the model pointers may
  // not be used after it.
  const GLuint vaos[2] = {cube->vao, strip->vao};
  const GLuint buffers[3] = {cube->indexBuffer, strip->positionBuffer, strip->boneBuffer};
  // Shows that the buffers existed before; otherwise the checks after Release would pass for names
  // that were never in use.
  for (GLuint b : buffers) EXPECT_TRUE(glIsBuffer(b));
  // TearDown calls Release once more, so it must also work on a loader that is already empty.
  loader.Release();
  EXPECT_TRUE(loader.models.empty());
  for (GLuint v : vaos) EXPECT_FALSE(glIsVertexArray(v));
  for (GLuint b : buffers) EXPECT_FALSE(glIsBuffer(b));
}
