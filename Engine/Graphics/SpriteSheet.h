#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace property {
class table;
}

class c_UI;

// A sprite sheet: a texture cut into rows x columns cells, kept by the
// graphics system under its texture name. Copying copies every field, the
// cell-buffer list included: a copy shares the OpenGL buffers, and no sheet
// deletes them itself (the graphics system's rebuilds and Shutdown do).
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

// The most cells a sheet is given buffers for. A sheet asking for more gets
// none (it draws nothing) and one engine-log line.
inline constexpr uint64_t kMaxSpriteSheetCells = 4096;

// (Re)makes the buffer of the cell in `column` and `row`: deletes `buffer`
// when it is not 0, then fills a new static-draw buffer with the cell's
// texture coordinates (u from column x colStep to (column + 1) x colStep, v
// from row x rowStep to (row + 1) x rowStep) in the order (uMin, vMin),
// (uMin, vMax), (uMax, vMin), (uMax, vMax) of the interface quad's corners.
void CreateSpriteCellBuffer(uint32_t column, uint32_t row, float rowStep, float colStep, uint32_t& buffer);

// Builds or rebuilds the sheet of the element's texture from the element's
// rows and columns: the old cell buffers are deleted first.
void RebuildSpriteSheetBuffers(c_UI* element);

// Reads every sprite-sheet file of "Assets/Serialization/SPRITESHEET" in
// listing order (a later file replaces a sheet of the same texture), then
// loads each sheet's texture and makes its cell buffers anew.
void LoadSpriteSheets();

// Files a sheet (read from a sprite-sheet file) under its texture name,
// replacing any sheet there; the replaced sheet's cell buffers are deleted.
void StoreSpriteSheet(const SpriteSheet& sheet);
