// Text: glyph boxes against FreeType's own metrics, the "NULL" rule, line
// feeds, missing fonts and characters without glyphs.
#include <epoxy/gl.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Graphics/ShaderPrograms.h"
#include "Engine/UI/s_UI.h"
#include "tests/graphics_interface/InterfaceFixture.h"

namespace interface_test {
namespace {

struct Metrics {
  int width = 0, rows = 0, left = 0, top = 0;
  int advance = 0;  // whole pixels
};

// The glyph as FreeType gives it at the font's pixel height of 48.
Metrics GlyphMetrics(unsigned long code) {
  Metrics m;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_EQ(FT_New_Face(library, kFont, 0, &face), 0) << kFont;
  if (face) {
    FT_Set_Pixel_Sizes(face, 0, 48);
    EXPECT_EQ(FT_Load_Char(face, code, FT_LOAD_RENDER), 0);
    m = {static_cast<int>(face->glyph->bitmap.width), static_cast<int>(face->glyph->bitmap.rows),
         face->glyph->bitmap_left, face->glyph->bitmap_top, static_cast<int>(face->glyph->advance.x >> 6)};
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return m;
}

bool Lit(const Rgb& c) { return graphics_test::Brightness(c) > 300; }

class TextTest : public InterfaceTest {
 protected:
  TextTest() { size = 128; }

  // A text element at (x, y) in normalised device units; the scale makes one
  // font pixel 0.64 window pixels each way in this window.
  c_UI* AddText(const std::string& message, float x = -0.5f, float y = 0.0f) {
    c_UI* ui = AddElement({x, y, 0});
    ui->display = false;
    ui->message = message;
    ui->fontColor = {255, 255, 255};
    ui->scale = {kScaleX, kScaleY, 1};
    return ui;
  }
  std::vector<Rgb> Draw() {
    StartScene();
    Frame();
    return ReadWindow();
  }
  float sx() const { return kScaleX * 0.001f * (static_cast<float>(windowSize) / 2.0f); }
  float sy() const { return kScaleY * 0.0015f * (static_cast<float>(windowSize) / 2.0f); }

  static constexpr float kScaleX = 10.0f;
  static constexpr float kScaleY = 6.6666667f;
};

TEST_F(TextTest, GlyphBoxFollowsTheFontMetricsScaledToTheWindow) {
  const Metrics h = GlyphMetrics('H');
  ASSERT_GT(h.width, 0);
  AddText("H");
  const Box box = Find(Draw(), Lit);
  ASSERT_FALSE(box.Empty());
  const float half = static_cast<float>(windowSize) / 2.0f;
  const float x = -0.5f * half;
  const float left = half + x + static_cast<float>(h.left) * sx();
  const float right = left + static_cast<float>(h.width) * sx();
  const float bottom = half - static_cast<float>(h.rows - h.top) * sy();
  const float top = bottom + static_cast<float>(h.rows) * sy();
  EXPECT_NEAR(box.minX, left, 1.5f);
  EXPECT_NEAR(box.maxX + 1, right, 1.5f);
  EXPECT_NEAR(box.minY, bottom, 1.5f);
  EXPECT_NEAR(box.maxY + 1, top, 1.5f);
  EXPECT_EQ(graphics().lastTextDraws, 1u);
}

TEST_F(TextTest, TheExactMessageNullIsNotDrawn) {
  struct Case {
    const char* message;
    bool write;
    uint32_t draws;
  };
  const Case cases[] = {{"NULL", true, 0}, {"NULL ", true, 5}, {"null", true, 4}, {"", true, 0}, {"AB", false, 0}};
  c_UI* ui = AddText("");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.message + "\"");
    ui->message = c.message;
    ui->writeMessage = c.write;
    const Box box = Find(Draw(), Lit);
    EXPECT_EQ(graphics().lastTextDraws, c.draws);
    EXPECT_EQ(box.Empty(), c.draws == 0);
  }
}

TEST_F(TextTest, LineFeedMovesTheNextLetterDownByItsAdvance) {
  const Metrics h = GlyphMetrics('H');
  const Metrics lf = GlyphMetrics('\n');
  ASSERT_GT(lf.advance, 0);
  c_UI* ui = AddText("H", -0.5f, 0.3f);
  const Box one = Find(Draw(), Lit);
  ui->message = "H\nH";
  const Box two = Find(Draw(), Lit);
  ASSERT_FALSE(one.Empty());
  EXPECT_EQ(graphics().lastTextDraws, 2u);
  EXPECT_NEAR(two.minY, static_cast<float>(one.minY) - static_cast<float>(lf.advance) * sy(), 1.5f);
  EXPECT_EQ(two.maxY, one.maxY);
  // The second line starts at the first glyph's bearing, and its own bearing
  // comes on top.
  const float shift = static_cast<float>(h.left) * sx();
  EXPECT_NEAR(two.maxX, static_cast<float>(one.maxX) + std::max(shift, 0.0f), 1.5f);
}

TEST_F(TextTest, CharactersAbove127DrawNothingAndDoNotAdvance) {
  c_UI* ui = AddText("HH");
  const std::vector<Rgb> plain = Draw();
  ui->message = "H\xE9\xFFH";
  const std::vector<Rgb> accented = Draw();
  EXPECT_EQ(graphics().lastTextDraws, 2u);
  EXPECT_TRUE(plain == accented);
  // Led by such a character, the line starts at x.
  ui->message = "\xE9H";
  Draw();
  EXPECT_EQ(graphics().lastTextDraws, 1u);
}

TEST_F(TextTest, MirroredTextIsDrawn) {
  c_UI* ui = AddText("H", 0.5f);
  ui->scale.x = -kScaleX;
  EXPECT_FALSE(Find(Draw(), Lit).Empty());
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(TextTest, MissingFontFallsBackToTheFirstFont) {
  AddText("H", -0.6f);
  c_UI* missing = AddText("H", 0.3f);
  missing->fontName = "Assets/Fonts/NoSuchFont.otf";
  testing::internal::CaptureStdout();
  StartScene();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR::FREETYPE: Failed to load font\n"), std::string::npos) << out;
  EXPECT_EQ(graphics().fonts.fonts.size(), 1u);
  EXPECT_EQ(missing->fontIndex, 0u);
  Frame();
  const std::vector<Rgb> pixels = ReadWindow();
  const Box right = Find(pixels, Lit);
  EXPECT_GT(right.maxX, windowSize / 2 + 20);
  // An index past the list takes the first font as well.
  missing->fontIndex = 9;
  Frame();
  EXPECT_EQ(graphics().lastTextDraws, 2u);
}

TEST_F(TextTest, WithoutAnyFontNothingIsDrawn) {
  AddText("Hello");
  // Every element of the scene (the appended interface file's too) names a
  // font that is not there.
  for (c_UI* element : g_s_UI->uiManager.mDenseList) element->fontName = "Assets/Fonts/NoSuchFont.otf";
  testing::internal::CaptureStdout();
  const Box box = Find(Draw(), Lit);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(graphics().fonts.fonts.empty());
  EXPECT_TRUE(box.Empty());
  EXPECT_EQ(graphics().lastTextDraws, 0u);
}

TEST_F(TextTest, WindowWithoutAreaSkipsThePass) {
  AddText("H");
  StartScene();
  const Matrix4x4 before = graphics().ActiveCamera().ortho;
  WindowWidth = 0;
  graphics().TextPass(kProgramFont);
  WindowWidth = windowSize;
  EXPECT_EQ(graphics().lastTextDraws, 0u);
  EXPECT_TRUE(graphics().ActiveCamera().ortho == before);
  // With an area, the pass leaves its matrix in the camera.
  graphics().TextPass(kProgramFont);
  EXPECT_EQ(graphics().lastTextDraws, 1u);
  EXPECT_FLOAT_EQ(graphics().ActiveCamera().ortho(0, 0), 2.0f / static_cast<float>(windowSize));
}

}  // namespace
}  // namespace interface_test
