// Sprite sheets: the texture coordinates of every cell's buffer, rebuilds
// that replace the buffers without leaking them, sheets read from files.
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/SpriteSheet.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Serialization/Serializer.h"
#include "tests/graphics_interface/InterfaceFixture.h"

namespace interface_test {
namespace {

using Cell = std::array<float, 8>;

// Reads one cell's eight floats, 32 bytes, back from GL. The array starts zeroed, so a failed read
// gives zeros rather than stray values, and the binding is left at 0.
Cell ReadCell(uint32_t buffer) {
  Cell c{};
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(c), c.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return c;
}

class SpriteSheetTest : public InterfaceTest {
 protected:
  // Sheets are keyed by texture name, so elements naming the same texture share one. The result
  // refers to the entry inside the map, not to a copy, and at() throws if the rebuild filed
  // nothing under that name.
  SpriteSheet& Build(const std::string& texture, uint32_t rows, uint32_t columns) {
    c_UI* ui = AddElement({0, 0, 0});
    ui->spriteSheetTextureName = texture;
    ui->numOfRow = rows;
    ui->numOfCol = columns;
    RebuildSpriteSheetBuffers(ui);
    return graphics().spriteSheets.at(texture);
  }
};

TEST_F(SpriteSheetTest, CellBuffersHoldTheCellsTextureCoordinates) {
  struct Case {
    uint32_t rows, columns;
  };
  for (const Case& c : {Case{2, 3}, Case{1, 1}}) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
    // The grid is part of the name, giving "sheet23" and "sheet11", so the second case does not
    // rebuild the first one's sheet and "sheet23" can still be read after the loop.
    const std::string name = "sheet" + std::to_string(c.rows) + std::to_string(c.columns);
    SpriteSheet& sheet = Build(name, c.rows, c.columns);
    EXPECT_EQ(sheet.numOfRow, c.rows);
    EXPECT_EQ(sheet.numOfCol, c.columns);
    EXPECT_EQ(sheet.spriteSheetTextureName, name);
    ASSERT_EQ(sheet.cellBuffers.size(), c.rows * c.columns);
    for (uint32_t row = 0; row < c.rows; ++row) {
      for (uint32_t column = 0; column < c.columns; ++column) {
        // Cells are stored row by row: column 2 of row 1 in a 2 x 3 sheet is 2 + 1 * 3 = 5.
        const uint32_t buffer = sheet.cellBuffers[column + row * c.columns];
        ASSERT_TRUE(glIsBuffer(buffer));
        const float u0 = static_cast<float>(column) / static_cast<float>(c.columns);
        const float u1 = static_cast<float>(column + 1) / static_cast<float>(c.columns);
        const float v0 = static_cast<float>(row) / static_cast<float>(c.rows);
        const float v1 = static_cast<float>(row + 1) / static_cast<float>(c.rows);
        // Four (u, v) pairs: both corners of the left edge, then both of the right. Row 0 starts
        // at v = 0.
        const Cell expected{u0, v0, u0, v1, u1, v0, u1, v1};
        const Cell got = ReadCell(buffer);
        for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(got[i], expected[i], 1e-6f) << "cell " << column << "," << row;
      }
    }
  }
  // Cell 4 of the 2 x 3 sheet is column 1 of row 1.
  const Cell cell4 = ReadCell(graphics().spriteSheets.at("sheet23").cellBuffers[4]);
  // Fixed numbers check the layout independently of the formulas in the loop. Elements 0 and 6 are
  // the left and right u, 1 and 3 the two v values.
  EXPECT_NEAR(cell4[0], 1.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(cell4[6], 2.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(cell4[1], 0.5f, 1e-6f);
  EXPECT_NEAR(cell4[3], 1.0f, 1e-6f);
}

TEST_F(SpriteSheetTest, RebuildReplacesTheBuffersWithoutKeepingTheOldOnes) {
  SpriteSheet& sheet = Build("rebuilt", 2, 2);
  // Besides the sheets read from the shipped files.
  const size_t sheets = graphics().spriteSheets.size();
  // This must be a copy: sheet refers to the live entry, whose buffer list the rebuilds below
  // change.
  const std::vector<uint32_t> old = sheet.cellBuffers;
  // A second element with the same texture triggers the rebuild, so it must reach the existing
  // sheet and not add one.
  c_UI* ui = AddElement({0, 0, 0});
  ui->spriteSheetTextureName = "rebuilt";
  ui->numOfRow = 2;
  ui->numOfCol = 2;
  RebuildSpriteSheetBuffers(ui);
  // The reference taken before the rebuild is read again, which requires the rebuild to update the
  // map entry in place.
  EXPECT_EQ(sheet.cellBuffers.size(), 4u);
  EXPECT_EQ(graphics().spriteSheets.size(), sheets);
  // A new grid of fewer cells frees the rest too.
  ui->numOfRow = 1;
  ui->numOfCol = 1;
  RebuildSpriteSheetBuffers(ui);
  ASSERT_EQ(sheet.cellBuffers.size(), 1u);
  size_t alive = 0;
  for (uint32_t name : old) alive += glIsBuffer(name) ? 1 : 0;
  // Buffer names may be reused; at most the one live cell can carry an old name.
  EXPECT_LE(alive, 1u);
}

TEST_F(SpriteSheetTest, EmptyAndOversizedGridsGetNoCells) {
  struct Case {
    const char* name;
    uint32_t rows, columns;
    bool logged;
  };
  // An empty grid gets no cells silently, while 4097 * 1, one past the limit, is also logged. The
  // case names double as texture names, so each case has its own sheet.
  const Case cases[] = {{"no rows", 0, 3, false}, {"no columns", 2, 0, false}, {"too many", 4097, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that a message found below can only come from this build.
    engine.ClearLog();
    SpriteSheet& sheet = Build(c.name, c.rows, c.columns);
    EXPECT_TRUE(sheet.cellBuffers.empty());
    EXPECT_EQ(engine.mLogText.find("more than the 4096") != std::string::npos, c.logged) << engine.mLogText;
  }
}

TEST_F(SpriteSheetTest, SheetFilesAreReadInNameOrderAndReplaceEarlierBuffers) {
  // Two files for one texture: the later name in the listing wins.
  const std::filesystem::path folder = binaryFolder / "sheets_run";
  // Files left by an earlier run would upset the count of two below.
  std::filesystem::remove_all(folder);
  // The serializer and the loader work with paths relative to the current folder, so the tree is
  // built here and then made current.
  std::filesystem::create_directories(folder / "Assets/Serialization/SPRITESHEET");
  std::filesystem::current_path(folder);
  // Written by the serializer itself, then forgotten.
  const std::string texture = "Assets/Textures/Anim.dds";
  // The sheet has to be in the map while it is serialized, as the call names it only by its
  // texture. Erasing it afterwards means that whatever LoadSpriteSheets() yields came from the
  // files. No cell buffers were made for it, so none are lost.
  auto write = [&](const std::string& file, uint32_t rows, uint32_t columns) {
    SpriteSheet& entry = graphics().spriteSheets[texture];
    entry.numOfRow = rows;
    entry.numOfCol = columns;
    entry.spriteSheetTextureName = texture;
    Serializer::SerializeFile(file, false, static_cast<int>(SerializeFileType::SpriteSheet), 0, texture);
    graphics().spriteSheets.erase(texture);
  };
  // Listed without regard to case: "a" before "B", so B's grid wins.
  write("B.txt", 2, 2);
  // Written second, so creation order would let this 1 x 3 grid win, as would a case-sensitive
  // order, where "B" sorts before "a". Only the order without regard to case ends with 2 x 2.
  write("a.txt", 1, 3);
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder / "Assets/Serialization/SPRITESHEET"),
                          std::filesystem::directory_iterator{}),
            2);
  LoadSpriteSheets();
  SpriteSheet* sheet = &graphics().spriteSheets.at(texture);
  EXPECT_EQ(sheet->numOfRow, 2u);
  EXPECT_EQ(sheet->numOfCol, 2u);
  ASSERT_EQ(sheet->cellBuffers.size(), 4u);
  const std::vector<uint32_t> first = sheet->cellBuffers;
  // Loading again (the editor's sheet tool does) leaves one live set.
  LoadSpriteSheets();
  // Looked up afresh, so the test does not depend on the entry staying at the same address across
  // a load.
  sheet = &graphics().spriteSheets.at(texture);
  ASSERT_EQ(sheet->cellBuffers.size(), 4u);
  for (uint32_t name : sheet->cellBuffers) EXPECT_TRUE(glIsBuffer(name));
  size_t stillAlive = 0;
  for (uint32_t name : first) {
    // GL may hand a freed name out again, so an old name found in the new set is rightly alive.
    // Only old names outside that set would be leaked buffers.
    if (std::find(sheet->cellBuffers.begin(), sheet->cellBuffers.end(), name) == sheet->cellBuffers.end()) {
      stillAlive += glIsBuffer(name) ? 1 : 0;
    }
  }
  EXPECT_EQ(stillAlive, 0u);
  // The current folder belongs to the whole process, so it is set back for the tests that follow.
  std::filesystem::current_path(VELITH_SOURCE_DIR);
}

}  // namespace
}  // namespace interface_test
