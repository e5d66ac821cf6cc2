#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Graphics/Material.h"

// Every texture the renderer samples: DDS files with DXT1, DXT3 or DXT5
// data, loaded once into an OpenGL 2-D texture and kept under the path they
// were requested by until Release. Needs the window's OpenGL context.
class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  // The cached record for path, loading it first when there is none or when
  // it was loaded as another kind. Never fails: after a failed first load an
  // empty record {0, 0, ""} is cached and returned, so kind-0 requests for
  // that path do not retry while other kinds do.
  Texture& Get(const std::string& path, int kind);

  // Builds {0, kind, path} and runs LoadDDS on it.
  bool Load(const std::string& path, int kind);

  // Reads the DDS file named by t.path into a new texture, writes its name
  // into t.id and caches a copy of t under t.path. An earlier texture cached
  // under that path stays alive (materials may still use its name) until
  // Release. On failure sets lastError, logs it and caches nothing.
  bool LoadDDS(Texture& t);

  // Fills the material's diffuse (kind 0), normal (kind 1) and specular
  // (kind 2) textures, in that order, from the cache; shininess is kept.
  void LoadMaterialTextures(Material& m, const std::string& diffuse, const std::string& specular,
                            const std::string& normal);

  // Deletes every texture the cache created and empties it.
  void Release();

  // One entry per requested path (exact, case-sensitive key).
  std::unordered_map<std::string, Texture> textures;
  // Text of the last failure.
  std::string lastError;
  // The header of the last DDS file read.
  std::array<uint8_t, 124> header{};

 private:
  void Fail(const std::string& message);

  // Textures replaced under their path by a later load of another kind.
  std::vector<uint32_t> mSuperseded;
};
