/*
 * Checks how TextureCache turns DDS files into GL textures and which records it keeps. Each test
 * writes small solid-colour files into its own emptied folder, requests them by path and kind, and
 * then compares the returned record, the texture levels held by the driver and the log. The path
 * is the key of the cache and holds one record at a time, so asking for the same file as another
 * kind replaces the entry. Kind 0 is stored in sRGB formats, the tested kinds 1 and 2 in linear
 * ones.
 */
#include <cstring>

#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include "Engine/Graphics/TextureCache.h"
#include "tests/support/AssetFiles.h"
#include "tools/AssetTools/DdsEncoder.h"

namespace {

class TextureCacheTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    folder = FreshTestFolder();
  }

  // Returns the exact string used as the cache key. An existing file of that name is overwritten.
  // A failed write is recorded as a test failure but does not stop the caller, because the
  // assertion returns only from WriteFile.
  std::string Write(const std::string& name, const DdsImageDescription& spec) {
    const std::string path = (folder / name).string();
    WriteFile(path, EncodeSolidDds(spec));
    return path;
  }

  std::filesystem::path folder;
};

// A level that was never uploaded reports width 0, while -1 remains if the query itself fails, so
// the two can be told apart. The 2D binding of the active unit is 0 afterwards.
GLint LevelParameter(GLuint id, GLint level, GLenum parameter) {
  glBindTexture(GL_TEXTURE_2D, id);
  GLint value = -1;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
  glBindTexture(GL_TEXTURE_2D, 0);
  return value;
}

}  // namespace

TEST_F(TextureCacheTest, UploadsEachFormatPerKindAndDecodesTheBlocks) {
  struct Case {
    uint32_t fourCC;
    int kind;
    GLint internalFormat;
  };
  const Case cases[] = {
      {kFourCCDXT1, 0, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT}, {kFourCCDXT1, 1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
      {kFourCCDXT3, 0, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT}, {kFourCCDXT3, 2, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT},
      {kFourCCDXT5, 0, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT}, {kFourCCDXT5, 1, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
  };
  TextureCache cache;
  int n = 0;
  for (const Case& c : cases) {
    DdsImageDescription spec;
    spec.fourCC = c.fourCC;
    spec.width = 8;
    spec.height = 4;
    // The levels are 8 x 4, 4 x 2, 2 x 1 and 1 x 0: the sides are halved in whole numbers, and the
    // expected height of the last level is 0, not 1.
    spec.mipMapCount = 4;
    spec.color = {200, 100, 40, 160};
    // A new name for each case, because a repeated path would meet the record of the case before
    // it.
    const std::string path = Write("t" + std::to_string(n++) + ".dds", spec);
    const Texture& t = cache.Get(path, c.kind);
    ASSERT_NE(t.id, 0u) << cache.lastError;
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.path, path);
    EXPECT_EQ(LevelParameter(t.id, 0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat);
    EXPECT_EQ(LevelParameter(t.id, 0, GL_TEXTURE_WIDTH), 8);
    EXPECT_EQ(LevelParameter(t.id, 3, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(LevelParameter(t.id, 3, GL_TEXTURE_HEIGHT), 0);

    // Equal endpoints decode to the 5:6:5 colour; read back as stored.
    std::vector<uint8_t> texels(8 * 4 * 4);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // DXT1 blocks of this opaque kind give 255. DXT3 keeps four bits: 160 >> 4 = 10, and 10 * 17 =
    // 170. DXT5 stores the full byte as an endpoint, so 160 survives.
    uint8_t alpha = 255;
    if (c.fourCC == kFourCCDXT3) alpha = static_cast<uint8_t>((spec.color.a >> 4) * 17);
    if (c.fourCC == kFourCCDXT5) alpha = spec.color.a;
    // The expected colour takes the same trip through 5:6:5, since the block cannot hold 200, 100,
    // 40 exactly. The tolerance of 1 allows for a driver that rounds the expansion differently.
    const Rgba8 want = FromRgb565(ToRgb565(spec.color), alpha);
    for (size_t i = 0; i < texels.size(); i += 4) {
      EXPECT_NEAR(texels[i], want.r, 1) << i;
      EXPECT_NEAR(texels[i + 1], want.g, 1) << i;
      EXPECT_NEAR(texels[i + 2], want.b, 1) << i;
      EXPECT_EQ(texels[i + 3], want.a) << i;
    }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureCacheTest, FailedKindZeroLoadIsNotRetriedOtherKindsAre) {
  TextureCache cache;
  const std::string path = (folder / "later.dds").string();
  // A failed load through Get leaves a record with id 0, kind 0 and an empty path.
  Texture& first = cache.Get(path, 0);
  EXPECT_EQ(first.id, 0u);
  EXPECT_EQ(first.kind, 0);
  EXPECT_EQ(first.path, "");
  EXPECT_EQ(cache.lastError, "Invalid file path given: " + path);
  EXPECT_NE(Log().find("Invalid file path given: " + path + "\n"), std::string::npos);

  DdsImageDescription spec;
  // The file now exists, so only the remembered record can make the next kind 0 request return 0.
  // A kind 1 request does not match that record and reads the file.
  Write("later.dds", spec);
  EXPECT_EQ(cache.Get(path, 0).id, 0u);  // the empty record stands for kind 0
  const Texture& normal = cache.Get(path, 1);
  EXPECT_NE(normal.id, 0u);
  EXPECT_EQ(normal.kind, 1);
}

TEST_F(TextureCacheTest, AnotherKindReplacesTheEntryAndReleaseDeletesBoth) {
  DdsImageDescription spec;
  const std::string path = Write("both.dds", spec);
  GLuint first = 0;
  GLuint second = 0;
  {
    TextureCache cache;
    first = cache.Get(path, 0).id;
    EXPECT_EQ(cache.Get(path, 0).id, first);  // cached
    second = cache.Get(path, 1).id;
    EXPECT_NE(second, first);
    // One path has one entry, now of kind 1. The first texture is no longer in the map, yet
    // Release must still delete it, so the cache has to keep track of replaced ids too.
    EXPECT_EQ(cache.textures.at(path).kind, 1);
    EXPECT_TRUE(glIsTexture(first));  // materials may still use it
    cache.Release();
    EXPECT_TRUE(cache.textures.empty());
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_FALSE(glIsTexture(second));
  }
}

TEST_F(TextureCacheTest, RejectedFilesAreLoggedAndNotCached) {
  TextureCache cache;
  DdsImageDescription spec;
  std::string unknown = EncodeSolidDds(spec);
  const uint32_t ati1 = 0x31495441;
  // Overwrites the format code in an otherwise valid file: 4 bytes of magic number, then offset 80
  // within the header.
  std::memcpy(&unknown[4 + 80], &ati1, 4);
  WriteFile(folder / "unknown.dds", unknown);
  WriteFile(folder / "text.dds", "hello, not a texture");
  // A directory with a texture's name exists as a path but must be refused like a missing file.
  std::filesystem::create_directories(folder / "dir.dds");
  const std::string unknownPath = (folder / "unknown.dds").string();
  const std::string textPath = (folder / "text.dds").string();
  const std::string dirPath = (folder / "dir.dds").string();

  struct Case {
    std::string path;
    int kind;
    std::string message;
  };
  const Case cases[] = {
      {unknownPath, 0, "DDS format is not DXT1, DXT3 or DXT5: " + unknownPath},
      {unknownPath, 1, "DDS format is not DXT1, DXT3 or DXT5: " + unknownPath},
      {unknownPath, 2, "DDS format is not DXT1, DXT3 or DXT5: " + unknownPath},
      {textPath, 0, "File is not a DDS file: " + textPath},
      {dirPath, 0, "Invalid file path given: " + dirPath},
      {"", 2, "Invalid file path given: "},
  };
  for (const Case& c : cases) {
    // Calls Load rather than Get, because Get leaves an empty record after a failure, while Load
    // must add no entry.
    EXPECT_FALSE(cache.Load(c.path, c.kind)) << c.path;
    EXPECT_EQ(cache.lastError, c.message);
    EXPECT_NE(Log().find(c.message + "\n"), std::string::npos) << c.message;
    EXPECT_EQ(cache.textures.count(c.path), 0u) << c.path;
  }
}

TEST_F(TextureCacheTest, MipCountZeroIsAnEmptyTextureAndLogged) {
  DdsImageDescription spec;
  spec.mipMapCount = 0;
  const std::string path = Write("empty.dds", spec);
  TextureCache cache;
  // LoadDDS takes the kind and path from the record and fills in its id. With no levels to upload,
  // it still succeeds, creates a texture and stores it under the path.
  Texture t{0, 2, path};
  EXPECT_TRUE(cache.LoadDDS(t));
  EXPECT_NE(t.id, 0u);
  EXPECT_EQ(cache.textures.at(path).id, t.id);
  EXPECT_EQ(LevelParameter(t.id, 0, GL_TEXTURE_WIDTH), 0);
  EXPECT_NE(Log().find(path), std::string::npos);
}

TEST_F(TextureCacheTest, ShortDataUploadsTheLevelsThatFit) {
  DdsImageDescription spec;
  spec.width = spec.height = 8;
  spec.mipMapCount = 4;
  // The header promises four levels but the data ends after two. The texture stays usable, level 2
  // is undefined and so has width 0, and the shortfall is logged under the file's path.
  spec.levelsWritten = 2;  // 8 x 8 and 4 x 4 only
  const std::string path = Write("short.dds", spec);
  TextureCache cache;
  const Texture& t = cache.Get(path, 1);
  ASSERT_NE(t.id, 0u);
  EXPECT_EQ(LevelParameter(t.id, 1, GL_TEXTURE_WIDTH), 4);
  EXPECT_EQ(LevelParameter(t.id, 2, GL_TEXTURE_WIDTH), 0);
  EXPECT_NE(Log().find(path), std::string::npos);
}

TEST_F(TextureCacheTest, MaterialTexturesComeFromTheCache) {
  DdsImageDescription spec;
  const std::string d = Write("d.dds", spec);
  const std::string s = Write("s.dds", spec);
  TextureCache cache;
  Material m;
  m.shininess = 12.0f;
  // The paths go in as diffuse, specular, normal, which are kinds 0, 2 and 1. A missing normal map
  // must not disturb the other two, nor the shininess set beforehand.
  cache.LoadMaterialTextures(m, d, s, (folder / "missing_n.dds").string());
  EXPECT_NE(m.DiffuseTexture.id, 0u);
  EXPECT_EQ(m.DiffuseTexture.kind, 0);
  EXPECT_EQ(m.DiffuseTexture.path, d);
  EXPECT_NE(m.SpecularTexture.id, 0u);
  EXPECT_EQ(m.SpecularTexture.kind, 2);
  EXPECT_EQ(m.NormalTexture.id, 0u);  // failed: the empty record
  EXPECT_EQ(m.NormalTexture.path, "");
  EXPECT_EQ(m.shininess, 12.0f);
  // The same id shows that the material shares the cached texture instead of owning a second copy.
  EXPECT_EQ(cache.Get(d, 0).id, m.DiffuseTexture.id);
}
