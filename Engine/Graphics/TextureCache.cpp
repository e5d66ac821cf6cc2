/*
 * Turns DDS files into OpenGL textures and keeps one record per path. Get looks the path up and
 * goes through Load to LoadDDS when the record is absent or of another kind. LoadDDS reads and
 * parses the whole file before it creates any OpenGL object, so a failure leaves the map as it
 * was. Replaced textures wait in mSuperseded until Release deletes them together with the cached
 * ones.
 */
#include "Engine/Graphics/TextureCache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <SDL.h>
#include <epoxy/gl.h>

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/DdsReader.h"
#include "Platform/FileSystem.h"

TextureCache::~TextureCache() {
  // Without a current context the names are gone with it already.
  if (SDL_GL_GetCurrentContext()) Release();
}

// The reference stays valid while the entry exists, since an unordered_map does not move its
// elements when it grows; Release ends it. If reloading as another kind fails, the earlier record
// is returned with its old kind.
Texture& TextureCache::Get(const std::string& path, int kind) {
  auto it = textures.find(path);
  if (it == textures.end() || it->second.kind != kind) {
    Load(path, kind);
    it = textures.find(path);
  }
  if (it == textures.end()) it = textures.emplace(path, Texture{0, 0, ""}).first;
  return it->second;
}

bool TextureCache::Load(const std::string& path, int kind) {
  Texture t{0, kind, path};
  return LoadDDS(t);
}

void TextureCache::Fail(const std::string& message) {
  lastError = message;
  // The message goes in as an argument, so a percent sign in a path is not taken for a format.
  if (g_Engine) g_Engine->AddLog("%s\n", message.c_str());
}

bool TextureCache::LoadDDS(Texture& t) {
  std::string file;
  try {
    if (!ReadWholeFile(t.path, file)) {
      Fail("Invalid file path given: " + t.path);
      return false;
    }
  } catch (const std::bad_alloc&) {
    Fail("Buffer failed to get memory");
    return false;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  // Copies the 124 bytes after the 4-byte magic. A file that is too short leaves the previous
  // header in place.
  if (file.size() >= kDdsDataOffset) std::memcpy(header.data(), bytes + 4, header.size());

  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  DdsImage image;
  const DdsError error = ParseDds(bytes, file.size(), t.kind, static_cast<uint32_t>(std::max(maxSize, 0)), image);
  if (error != DdsError::None) {
    Fail(DdsErrorMessage(error, t.path));
    return false;
  }
  // Neither a short chain nor a count of 0 stops the load; the texture is still made and cached.
  if (image.levels.size() < image.chainLength) {
    if (g_Engine) {
      g_Engine->AddLog("DDS data holds %zu of %zu levels, uploading those: %s\n", image.levels.size(),
                       image.chainLength, t.path.c_str());
    }
  }
  if (image.fields.mipMapCount == 0 && g_Engine) {
    g_Engine->AddLog("DDS file has a mip-map count of 0, the texture has no image: %s\n", t.path.c_str());
  }

  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // This filter samples level 0 alone, so an incomplete mip chain does not make the texture
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  const uint8_t* data = bytes + kDdsDataOffset;
  for (size_t level = 0; level < image.levels.size(); ++level) {
    const DdsLevel& l = image.levels[level];
    glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), image.format.internalFormat,
                           static_cast<GLsizei>(l.width), static_cast<GLsizei>(l.height), 0,
                           static_cast<GLsizei>(l.size), data + l.offset);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  t.id = id;

  auto it = textures.find(t.path);
  if (it != textures.end()) {
    if (it->second.id != 0 && it->second.id != id) mSuperseded.push_back(it->second.id);
    // Assigning in place keeps references from earlier Get calls attached to this entry; they now
    // show the new texture.
    it->second = t;
  } else {
    textures.emplace(t.path, t);
  }
  return true;
}

void TextureCache::LoadMaterialTextures(Material& m, const std::string& diffuse, const std::string& specular,
                                        const std::string& normal) {
  // If one path serves two roles, the later Get reloads it as the other kind, and the earlier
  // texture lives on in mSuperseded.
  m.DiffuseTexture = Get(diffuse, 0);
  m.NormalTexture = Get(normal, 1);
  m.SpecularTexture = Get(specular, 2);
}

void TextureCache::Release() {
  std::vector<GLuint> names;
  names.reserve(textures.size() + mSuperseded.size());
  for (const auto& [path, t] : textures) {
    (void)path;
    // Records of failed loads have the name 0 and own no texture.
    if (t.id != 0) names.push_back(t.id);
  }
  names.insert(names.end(), mSuperseded.begin(), mSuperseded.end());
  if (!names.empty()) glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
  textures.clear();
  mSuperseded.clear();
}
