#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

// One glyph of a font: its texture, bitmap size and bearing in pixels and
// the horizontal advance in 1/64 pixel.
struct Character {
  uint32_t textureId = 0;
  int size[2] = {0, 0};
  int bearing[2] = {0, 0};
  uint32_t advance = 0;
};

// A loaded font, found by the file path it was loaded from.
struct Font {
  std::map<signed char, Character> characters;
  std::string name;
};

// The loaded fonts, the FreeType library and the text vertex array and
// buffer (six vertices of x, y, u, v). The library and the text objects are
// made by s_Graphics::Init and freed by s_Graphics::Shutdown with every
// glyph texture.
struct FontList {
  std::vector<Font> fonts;
  FT_Library library = nullptr;
  uint32_t textVao = 0;
  uint32_t textVbo = 0;
};
