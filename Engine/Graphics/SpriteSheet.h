#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace property {
class table;
}

// A sprite sheet: a texture cut into rows x columns cells, kept by the
// graphics system under its texture name. Copying copies every field, the
// cell-buffer list included (the buffers are the graphics system's).
struct SpriteSheet {
  bool isSet = false;
  uint32_t numOfRow = 1;
  uint32_t numOfCol = 1;
  std::string spriteSheetTextureName;
  // One OpenGL buffer name per cell, by cell number (column + row x
  // numOfCol). Not a property.
  std::vector<uint32_t> cellBuffers;

  static const property::table& StaticPropertyTable();
};
