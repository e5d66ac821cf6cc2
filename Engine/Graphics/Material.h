#pragma once
#include <cstdint>
#include <string>

namespace property {
class table;
}

// A texture as a value: the OpenGL name (0 = nothing loaded), its kind
// (0 diffuse, stored sRGB; 1 normal map; 2 specular) and the requested path.
// A Texture never owns its OpenGL texture; the texture cache does.
struct Texture {
  uint32_t id = 0;
  int32_t kind = 0;
  std::string path;

  // Exposes only the path.
  static const property::table& StaticPropertyTable();
};

// Three textures and a shininess; a plain value.
struct Material {
  Texture NormalTexture{0, 1, "Default_norm.dds"};
  Texture DiffuseTexture{0, 0, "Default_diff.dds"};
  Texture SpecularTexture{0, 2, "Default_spec.dds"};
  float shininess = 64.0f;

  static const property::table& StaticPropertyTable();
};
