// Text: fonts rasterised by FreeType into one texture per glyph, and the
// text pass that writes every interface element's message over the frame.
#include <epoxy/gl.h>

#include <cstdio>

#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/FontList.h"
#include "Engine/Graphics/ShaderPrograms.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"

namespace {
constexpr FT_UInt kPixelHeight = 48;
constexpr int kGlyphCount = 128;
}  // namespace

int FontList::FindFont(const std::string& name) const {
  for (size_t i = 0; i < fonts.size(); ++i) {
    if (fonts[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The file path doubles as the font's name, so a font already in the list is not read again. A
// file that cannot be opened adds nothing, and the next call for it tries again.
bool FontList::LoadFont(const std::string& name) {
  if (FindFont(name) >= 0) return true;
  FT_Face face = nullptr;
  if (!library || FT_New_Face(library, name.c_str(), 0, &face) != 0) {
    std::printf("ERROR::FREETYPE: Failed to load font\n");
    return false;
  }
  fonts.push_back(Font{{}, name});
  Font& font = fonts.back();
  // Width 0 makes FreeType use the height for both directions.
  FT_Set_Pixel_Sizes(face, 0, kPixelHeight);
  // Glyph rows are uploaded as packed bytes. With OpenGL's default alignment of 4, a row of 13
  // bytes would be read as 16 and the glyph would come out skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int c = 0; c < kGlyphCount; ++c) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) {
      std::printf("ERROR::FREETYTPE: Failed to load Glyph%c in %s\n", c, name.c_str());
      continue;
    }
    const FT_GlyphSlot glyph = face->glyph;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, static_cast<GLsizei>(glyph->bitmap.width),
                 static_cast<GLsizei>(glyph->bitmap.rows), 0, GL_RED, GL_UNSIGNED_BYTE, glyph->bitmap.buffer);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    Character character;
    character.textureId = texture;
    character.size[0] = static_cast<int>(glyph->bitmap.width);
    character.size[1] = static_cast<int>(glyph->bitmap.rows);
    character.bearing[0] = glyph->bitmap_left;
    character.bearing[1] = glyph->bitmap_top;
    // FreeType counts the advance in 1/64 pixel; DrawText shifts it down by 6 bits when it moves
    // the pen.
    character.advance = static_cast<uint32_t>(glyph->advance.x);
    // emplace keeps an entry that is already there, so the texture just made would have no owner
    // and is deleted.
    const auto [it, added] = font.characters.emplace(static_cast<signed char>(c), character);
    (void)it;
    if (!added) glDeleteTextures(1, &texture);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  FT_Done_Face(face);
  return true;
}

// Writes one message as a textured quad per glyph and returns the number of quads. Program, vertex
// array, texture unit and blending must already be set, as TextPass does.
uint32_t DrawText(c_UI& ui, FontList& fonts) {
  const std::string& s = ui.message;
  if (s.empty() || fonts.fonts.empty()) return 0;
  c_Transform* transform = s_Graphics::TransformOfElement(ui);
  if (!transform) return 0;
  const float halfWidth = static_cast<float>(WindowWidth) / 2.0f;
  const float halfHeight = static_cast<float>(WindowHeight) / 2.0f;
  // Window pixels per font pixel.
  const float sx = ui.scale.x * 0.001f * halfWidth;
  // In a window 1080 high, a scale of 1 gives 0.0015 x 540 = 0.81 window pixels per font pixel.
  const float sy = ui.scale.y * 0.0015f * halfHeight;
  // The position is in half windows from the centre: 0.5 in a window 1920 wide is 480 pixels to
  // the right.
  float x = transform->mTrans.x * halfWidth;
  float y = transform->mTrans.y * halfHeight;
  const Font& font = ui.fontIndex < fonts.fonts.size() ? fonts.fonts[ui.fontIndex] : fonts.fonts[0];
  static const Character kEmpty;
  // Codes above 127 are negative as signed characters: no glyph.
  const auto glyphOf = [&font](signed char c) -> const Character& {
    if (c < 0) return kEmpty;
    auto it = font.characters.find(c);
    return it == font.characters.end() ? kEmpty : it->second;
  };
  const float lineStart = x + static_cast<float>(glyphOf(static_cast<signed char>(s[0])).bearing[0]) * sx;

  uint32_t draws = 0;
  for (char raw : s) {
    const signed char c = static_cast<signed char>(raw);
    if (c < 0) continue;  // draws nothing and does not advance
    const Character& g = glyphOf(c);
    // The shift drops the fraction: an advance of 1700 is 26.56 pixels and counts as 26.
    const float advance = static_cast<float>(g.advance >> 6);
    // A line break draws no quad. The line step is the advance of the font's own newline glyph,
    // scaled vertically.
    if (c == '\n') {
      y -= advance * sy;
      x = lineStart;
      continue;
    }
    const float xpos = x + static_cast<float>(g.bearing[0]) * sx;
    // y is the baseline. A glyph 30 rows high with a top bearing of 22 has its lower edge 8 font
    // pixels below it.
    const float ypos = y - static_cast<float>(g.size[1] - g.bearing[1]) * sy;
    const float w = static_cast<float>(g.size[0]) * sx;
    const float h = static_cast<float>(g.size[1]) * sy;
    // FreeType delivers the top row first, so v is 0 at the upper edge and 1 at the lower one.
    const float vertices[6][4] = {{xpos, ypos + h, 0.0f, 0.0f}, {xpos, ypos, 0.0f, 1.0f},
                                  {xpos + w, ypos, 1.0f, 1.0f}, {xpos, ypos + h, 0.0f, 0.0f},
                                  {xpos + w, ypos, 1.0f, 1.0f}, {xpos + w, ypos + h, 1.0f, 0.0f}};
    glBindTexture(GL_TEXTURE_2D, g.textureId);
    glBindBuffer(GL_ARRAY_BUFFER, fonts.textVbo);
    // One buffer serves every glyph, so each quad is drawn before the next overwrites it. The
    // buffer needs room for 6 x 4 floats, 96 bytes.
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++draws;
    x += advance * sx;
  }
  return draws;
}

// Turns each element's font name into the index DrawText uses. Without OpenGL nothing is loaded,
// but fonts already listed are still found; an unknown name falls back to index 0.
void s_Graphics::BindInterfaceFonts() {
  if (!g_s_UI) return;
  for (c_UI* element : g_s_UI->uiManager.mDenseList) {
    if (mGlReady) fonts.LoadFont(element->fontName);
    const int index = fonts.FindFont(element->fontName);
    element->fontIndex = index < 0 ? 0u : static_cast<uint32_t>(index);
  }
}

void s_Graphics::TextPass(int program) {
  lastTextDraws = 0;
  Shader* shader = Program(program);
  if (!mGlReady || !shader || fonts.textVao == 0) return;
  // The projection below divides by both sizes.
  if (WindowWidth <= 0 || WindowHeight <= 0) return;
  shader->Use();
  shader->SetInt(uniform::Text, kUnitText);

  // Pixels from the window's centre, x to the right and y up.
  c_Camera& camera = ActiveCamera();
  Matrix4x4 o;
  // In a window 1920 wide, x = 960 maps to 1, the right edge.
  o(0, 0) = 2.0f / static_cast<float>(WindowWidth);
  o(1, 1) = 2.0f / static_cast<float>(WindowHeight);
  o(2, 2) = -2.0f / (camera.Far - camera.Near);
  o(2, 3) = camera.Near / (camera.Near - camera.Far);
  o(3, 3) = 1.0f;
  camera.ortho = o;

  // Culling is put back as it was found. Blending is left off and depth testing on, whatever they
  // were before the pass.
  const bool cullingWasOn = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(fonts.textVao);
  glActiveTexture(GL_TEXTURE0);
  uint32_t draws = 0;
  if (g_s_UI) {
    for (c_UI* element : g_s_UI->uiManager.mDenseList) {
      // The literal text "NULL" stands for no message.
      if (!element->writeMessage || element->message == "NULL") continue;
      shader->SetMat4(uniform::Perspective, o);
      // Colour channels are stored as 0 to 255, and the shader receives 0 to 1.
      shader->SetVec3(uniform::TextColor, element->fontColor / 255.0f);
      draws += DrawText(*element, fonts);
    }
  }
  lastTextDraws = draws;
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  if (cullingWasOn) glEnable(GL_CULL_FACE);
}
