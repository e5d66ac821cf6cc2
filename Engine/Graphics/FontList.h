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
  // Loads the font file once: the first 128 character codes rasterised at a
  // pixel height of 48, one red-channel texture each (needs the OpenGL
  // context). True when the font is in the list afterwards; a file that
  // cannot be opened prints "ERROR::FREETYPE: Failed to load font" and adds
  // nothing.
  bool LoadFont(const std::string& name);
  // The position of the first font of that name, or -1.
  int FindFont(const std::string& name) const;

  std::vector<Font> fonts;
  FT_Library library = nullptr;
  uint32_t textVao = 0;
  uint32_t textVbo = 0;
};

class c_UI;

// Draws the element's message with its font (the first font when its index
// is past the list; nothing without fonts, without a transform or with an
// empty message), from its entity's position in normalised device units,
// in pixels from the window's centre. The text program, its matrix and the
// text vertex array must be in use. Returns the number of glyph draws.
uint32_t DrawText(c_UI& ui, FontList& fonts);
