// The interface pictures: the generator's output does not change from run to
// run, every texture and sprite sheet loads through the engine, the sheets
// cover every cell the code puts on their textures, and every texture the
// game names exists under that exact name.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Graphics/SpriteSheet.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/UI/PromptClips.h"
#include "Engine/UI/c_UI.h"
#include "tests/support/AssetFiles.h"
#include "tests/support/GraphicsFixture.h"
#include "tools/UiTextures.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = VELITH_SOURCE_DIR;
const fs::path kSheetFolder = kSource / "Assets/Serialization/SPRITESHEET";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string FileName(const UiTexture& texture) { return std::string(UiTextureFileName(texture.path)); }

const UiTexture* Find(const std::string& path) {
  for (const UiTexture& texture : kUiTextures) {
    if (path == texture.path) return &texture;
  }
  return nullptr;
}

int RunGenerator(const std::string& arguments) {
  const std::string command = std::string("\"") + VELITH_BINARY_DIR + "/tools/velith_make_ui_textures\" " + arguments;
  return std::system(command.c_str());
}

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

TEST(UiTextureGenerator, WritesTheSameBytesOnEveryRun) {
  const fs::path folder = FreshTestFolder();
  ASSERT_EQ(RunGenerator(Quoted(folder / "first")), 0);
  ASSERT_EQ(RunGenerator(Quoted(folder / "second")), 0);
  for (const UiTexture& texture : kUiTextures) {
    SCOPED_TRACE(texture.path);
    const std::string first = ReadBytes(folder / "first" / FileName(texture));
    ASSERT_GT(first.size(), 128u);
    EXPECT_EQ(first.compare(0, 4, "DDS "), 0);
    EXPECT_TRUE(first == ReadBytes(folder / "second" / FileName(texture)));
    // What the build painted into the source tree is the same picture.
    EXPECT_TRUE(first == ReadBytes(kSource / texture.path));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "first"), fs::directory_iterator()),
            static_cast<std::ptrdiff_t>(std::size(kUiTextures)));
}

TEST(UiTextureGenerator, CommittedSheetFilesAreTheOnesItWrites) {
  const fs::path folder = FreshTestFolder();
  ASSERT_EQ(RunGenerator("--sheets " + Quoted(folder)), 0);
  std::set<std::string> expected;
  for (const UiTexture& texture : kUiTextures) {
    const std::string name = FileName(texture) + "ss";
    SCOPED_TRACE(name);
    expected.insert(name);
    ASSERT_TRUE(fs::exists(kSheetFolder / name));
    EXPECT_EQ(ReadBytes(kSheetFolder / name), ReadBytes(folder / name));
  }
  // No sheet of a texture that is not painted.
  for (const fs::directory_entry& entry : fs::directory_iterator(kSheetFolder)) {
    EXPECT_TRUE(expected.count(entry.path().filename().string())) << entry.path();
  }
}

// The cells each texture has to have, from the code that sets them.
std::map<std::string, uint32_t> CellsTheCodeSets() {
  std::map<std::string, uint32_t> last;
  auto need = [&](const std::string& texture, uint32_t cell) {
    auto [it, added] = last.emplace(texture, cell);
    if (!added) it->second = std::max(it->second, cell);
  };
  // A prompt clip starts on the texture of the input mode.
  for (size_t clip = 0; clip < PromptClipTable.size(); ++clip) {
    for (bool mouse : {true, false}) {
      if (const char* texture = PromptTexture(static_cast<int>(clip), mouse)) {
        need(texture, static_cast<uint32_t>(PromptClipTable[clip].endFrame));
        need(texture, static_cast<uint32_t>(PromptClipTable[clip].startFrame));
      }
    }
  }
  // Clips that keep the element's texture, on the elements the code starts
  // them on, with the texture those elements show.
  const struct {
    const char* texture;
    std::vector<int> clips;
  } kept[] = {
      {"Assets/Textures/StretchingIcon.dds", {14, 15}},
      {"Assets/Textures/SwimmingIcon.dds", {18, 19}},
      {"Assets/Textures/FadeScreen.dds", {25, 26}},
      {"Assets/Textures/TutorialForRun.dds", {33, 34, 35}},
  };
  for (const auto& element : kept) {
    for (int clip : element.clips) need(element.texture, static_cast<uint32_t>(PromptClipTable[clip].endFrame));
  }
  // Cells the interface and gameplay code set by number.
  const struct {
    const char* texture;
    uint32_t cell;
  } set[] = {
      {"Assets/Textures/Button.dds", 2},           // 0 selected, 1 normal, 2 pressed
      {"Assets/Textures/SliderKnob.dds", 1},       // 1 under the mouse
      {"Assets/Textures/ToggleKnob.dds", 1},
      {"Assets/Textures/LevelCleared.dds", 15},    // the level-cleared screen runs cells 0 to 15
      {"Assets/Textures/DetectionMeter.dds", 30},  // 27 x level, then the drift up to 30
      {"Assets/Textures/LoadingIcon.dds", kLoadingIconEndFrame},
      {"Assets/Textures/ShadowSource.dds", 8},     // the marker's idle clip
      {"Assets/Textures/shadowEnemy.dds", 9},      // the marker's absorb clip
      {"Assets/Textures/CircularEffect.dds", 3},   // the drain's first ring
      {"Assets/Textures/shadowPlayer.dds", 8},     // the shadow source's effect on the player
      {"Assets/Textures/DoneEffect.dds", 9},
      {"Assets/Textures/RepelEffect.dds", 2},
      {"Assets/Textures/SinkingEffect.dds", 5},
  };
  for (const auto& s : set) need(s.texture, s.cell);
  // A timed effect steps cells 0 to 5 of whatever it shows; the player's
  // effect sprites are made to serve as one.
  for (const char* effect : {"Assets/Textures/CircularEffect.dds", "Assets/Textures/shadowPlayer.dds",
                             "Assets/Textures/DoneEffect.dds", "Assets/Textures/RepelEffect.dds",
                             "Assets/Textures/SinkingEffect.dds"}) {
    need(effect, 5);
  }
  return last;
}

class UiArtTest : public graphics_test::EngineTest {};

TEST_F(UiArtTest, EveryTextureAndSheetLoadsThroughTheEngine) {
  // The interface system's start loads every sheet file and its texture.
  Start(true, 64);
  for (const UiTexture& texture : kUiTextures) {
    SCOPED_TRACE(texture.path);
    auto sheet = graphics().spriteSheets.find(texture.path);
    ASSERT_NE(sheet, graphics().spriteSheets.end());
    EXPECT_EQ(sheet->second.numOfRow, texture.rows);
    EXPECT_EQ(sheet->second.numOfCol, texture.columns);
    ASSERT_EQ(sheet->second.cellBuffers.size(), static_cast<size_t>(texture.rows) * texture.columns);
    for (uint32_t buffer : sheet->second.cellBuffers) EXPECT_NE(buffer, 0u);

    auto cached = graphics().textureCache.textures.find(texture.path);
    ASSERT_NE(cached, graphics().textureCache.textures.end());
    ASSERT_NE(cached->second.id, 0u);
    glBindTexture(GL_TEXTURE_2D, cached->second.id);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    ASSERT_EQ(width, static_cast<GLint>(texture.columns * texture.cellWidth));
    ASSERT_EQ(height, static_cast<GLint>(texture.rows * texture.cellHeight));

    // The decoded picture: the default is see-through, every other texture
    // shows something, and an animation's cells are not all one picture.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    bool anyVisible = false;
    for (size_t i = 3; i < rgba.size(); i += 4) anyVisible = anyVisible || rgba[i] != 0;
    EXPECT_EQ(anyVisible, FileName(texture) != "TEMP.dds");
    if (texture.rows * texture.columns > 1) {
      auto cellBytes = [&](uint32_t cell) {
        std::string bytes;
        const uint32_t x0 = (cell % texture.columns) * texture.cellWidth;
        const uint32_t y0 = (cell / texture.columns) * texture.cellHeight;
        for (uint32_t y = y0; y < y0 + texture.cellHeight; ++y) {
          const auto* row = rgba.data() + (static_cast<size_t>(y) * width + x0) * 4;
          bytes.append(reinterpret_cast<const char*>(row), texture.cellWidth * 4);
        }
        return bytes;
      };
      std::set<std::string> distinct;
      for (uint32_t cell = 0; cell < texture.rows * texture.columns; ++cell) distinct.insert(cellBytes(cell));
      EXPECT_GE(distinct.size(), 2u);
    }
  }
  // No line of the engine log speaks of these files.
  for (const UiTexture& texture : kUiTextures) {
    EXPECT_EQ(engine.mLogText.find(FileName(texture)), std::string::npos) << engine.mLogText;
  }
}

TEST_F(UiArtTest, SheetsCoverEveryCellTheCodeSets) {
  Start(false);
  for (const auto& [texture, cell] : CellsTheCodeSets()) {
    SCOPED_TRACE(texture);
    ASSERT_NE(Find(texture), nullptr) << "not painted";
    auto sheet = graphics().spriteSheets.find(texture);
    ASSERT_NE(sheet, graphics().spriteSheets.end()) << "no sheet file";
    EXPECT_GT(sheet->second.numOfRow * sheet->second.numOfCol, cell);
  }
  // Gameplay gives the shadow-source marker these grids with its textures;
  // the sheet read from the file is the one drawn, so it must agree.
  const struct {
    const char* texture;
    uint32_t rows, columns;
  } grids[] = {{"Assets/Textures/ShadowSource.dds", 3, 3}, {"Assets/Textures/shadowEnemy.dds", 2, 5}};
  for (const auto& grid : grids) {
    SCOPED_TRACE(grid.texture);
    const SpriteSheet& sheet = graphics().spriteSheets.at(grid.texture);
    EXPECT_EQ(sheet.numOfRow, grid.rows);
    EXPECT_EQ(sheet.numOfCol, grid.columns);
  }
}

TEST(UiTextureNames, EveryTextureTheGameNamesIsPaintedUnderThatName) {
  std::set<std::string> named;
  for (size_t clip = 0; clip < PromptClipTable.size(); ++clip) {
    for (bool mouse : {true, false}) {
      if (const char* texture = PromptTexture(static_cast<int>(clip), mouse)) named.insert(texture);
    }
  }
  EXPECT_EQ(named.size(), 12u);
  named.insert(c_UI{}.spriteSheetTextureName);
  // The effect and marker textures gameplay switches to.
  for (const char* texture : {"Assets/Textures/CircularEffect.dds", "Assets/Textures/shadowPlayer.dds",
                              "Assets/Textures/DoneEffect.dds", "Assets/Textures/RepelEffect.dds",
                              "Assets/Textures/SinkingEffect.dds", "Assets/Textures/ShadowSource.dds",
                              "Assets/Textures/shadowEnemy.dds"}) {
    named.insert(texture);
  }
  std::set<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(kSource / "Assets/Textures")) {
    files.insert(entry.path().filename().string());
  }
  for (const std::string& texture : named) {
    SCOPED_TRACE(texture);
    EXPECT_NE(Find(texture), nullptr);
    // Compared with the folder's listing, so a name differing only in case
    // does not pass on a file system that ignores case.
    EXPECT_TRUE(files.count(std::string(UiTextureFileName(texture))));
  }
}

}  // namespace
