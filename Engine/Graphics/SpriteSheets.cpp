// Sprite sheets: the cell buffers of texture coordinates of each sheet, made
// from sprite-sheet files or on the fly for an interface element.
#include <epoxy/gl.h>

#include <SDL.h>

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/SpriteSheet.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/UI/c_UI.h"
#include "Platform/FileSystem.h"

namespace {

// Buffers can be made and deleted: the graphics system has its context and
// the context is current.
bool CanUseGl() { return g_s_Graphics && g_s_Graphics->GlReady() && SDL_GL_GetCurrentContext() != nullptr; }

void DeleteCellBuffers(SpriteSheet& sheet) {
  if (CanUseGl()) {
    for (uint32_t& buffer : sheet.cellBuffers) {
      if (buffer != 0) glDeleteBuffers(1, &buffer);
      buffer = 0;
    }
  }
  sheet.cellBuffers.clear();
}

// Sizes the cell list to rows x columns and makes every cell's buffer,
// column by column. An empty grid gets no cells; one past the cap gets none
// either, with a log line naming the texture.
void MakeCellBuffers(SpriteSheet& sheet) {
  const uint64_t cells = static_cast<uint64_t>(sheet.numOfRow) * static_cast<uint64_t>(sheet.numOfCol);
  if (cells > kMaxSpriteSheetCells) {
    DeleteCellBuffers(sheet);
    if (g_Engine) {
      g_Engine->AddLog("Sprite sheet \"%s\" asks for %u x %u cells, more than the %u a sheet can have; it draws "
                       "nothing\n",
                       sheet.spriteSheetTextureName.c_str(), sheet.numOfRow, sheet.numOfCol,
                       static_cast<unsigned>(kMaxSpriteSheetCells));
    }
    return;
  }
  // Names beyond the new size would be lost by the resize.
  if (CanUseGl()) {
    for (size_t i = static_cast<size_t>(cells); i < sheet.cellBuffers.size(); ++i) {
      if (sheet.cellBuffers[i] != 0) glDeleteBuffers(1, &sheet.cellBuffers[i]);
    }
  }
  sheet.cellBuffers.resize(static_cast<size_t>(cells), 0);
  if (cells == 0 || !CanUseGl()) return;
  const float rowStep = 1.0f / static_cast<float>(sheet.numOfRow);
  const float colStep = 1.0f / static_cast<float>(sheet.numOfCol);
  for (uint32_t column = 0; column < sheet.numOfCol; ++column) {
    for (uint32_t row = 0; row < sheet.numOfRow; ++row) {
      CreateSpriteCellBuffer(column, row, rowStep, colStep, sheet.cellBuffers[column + row * sheet.numOfCol]);
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace

void CreateSpriteCellBuffer(uint32_t column, uint32_t row, float rowStep, float colStep, uint32_t& buffer) {
  const float uMin = static_cast<float>(column) * colStep;
  const float uMax = static_cast<float>(column + 1) * colStep;
  const float vMin = static_cast<float>(row) * rowStep;
  const float vMax = static_cast<float>(row + 1) * rowStep;
  const float coordinates[8] = {uMin, vMin, uMin, vMax, uMax, vMin, uMax, vMax};
  if (buffer != 0) glDeleteBuffers(1, &buffer);
  buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(coordinates), coordinates, GL_STATIC_DRAW);
}

void RebuildSpriteSheetBuffers(c_UI* element) {
  if (!element || !g_s_Graphics) return;
  SpriteSheet& sheet = g_s_Graphics->spriteSheets[element->spriteSheetTextureName];
  DeleteCellBuffers(sheet);
  sheet.numOfCol = element->numOfCol;
  sheet.numOfRow = element->numOfRow;
  sheet.spriteSheetTextureName = element->spriteSheetTextureName;
  MakeCellBuffers(sheet);
}

void StoreSpriteSheet(const SpriteSheet& sheet) {
  if (!g_s_Graphics) return;
  SpriteSheet& entry = g_s_Graphics->spriteSheets[sheet.spriteSheetTextureName];
  // The copy replaces the list of names; the old buffers would be lost.
  DeleteCellBuffers(entry);
  entry = sheet;
}

void LoadSpriteSheets() {
  if (!g_s_Graphics) return;
  for (const std::string& name : ListDirectory("Assets/Serialization/SPRITESHEET")) {
    Serializer::SerializeFile(name, true, static_cast<int>(SerializeFileType::SpriteSheet), 0, "");
  }
  for (auto& [name, sheet] : g_s_Graphics->spriteSheets) {
    (void)name;
    if (CanUseGl()) g_s_Graphics->textureCache.Get(sheet.spriteSheetTextureName, 0);
    MakeCellBuffers(sheet);
  }
}
