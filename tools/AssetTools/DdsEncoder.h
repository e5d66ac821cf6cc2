#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Graphics/DdsReader.h"

struct Rgba8 {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;
};

// A DDS file of one solid colour: every block of every level has both colour
// endpoints equal to the colour (and, for DXT3 and DXT5, every alpha equal to
// its alpha), so it decodes to the colour's 5:6:5 value exactly.
struct DdsImageDescription {
  uint32_t fourCC = kFourCCDXT1;
  uint32_t width = 4;
  uint32_t height = 4;
  uint32_t mipMapCount = 1;
  Rgba8 color;
  // The header's linear size; by default the size of level 0.
  std::optional<uint32_t> linearSize;
  // Levels of data written; by default the whole chain the header names.
  std::optional<uint32_t> levelsWritten;
};

// The 16-bit 5:6:5 colour nearest below the colour, and what it decodes to.
uint16_t ToRgb565(const Rgba8& c);
Rgba8 FromRgb565(uint16_t c, uint8_t alpha);

// One 8-byte (DXT1) or 16-byte (DXT3, DXT5) block of the colour.
std::string SolidBlock(uint32_t fourCC, const Rgba8& color);

// The whole file: magic, a standard 124-byte header and the level data.
std::string EncodeSolidDds(const DdsImageDescription& spec);

// A DXT5 file of one level from texels given row by row, top row first
// (straight alpha). Width and height are multiples of 4 and texels holds
// width x height entries; otherwise the result is empty. Every 4 x 4 block is
// encoded on its own, so a picture whose cells are multiples of 4 texels
// keeps each cell's colours inside its blocks.
std::string EncodeRgbaDds(uint32_t width, uint32_t height, const std::vector<Rgba8>& texels);

// One DXT5 block of 16 texels (row by row): an alpha block with its two
// endpoints at the block's least and greatest alpha, and a colour block in
// four-colour mode along the block's main colour axis.
std::string EncodeDxt5Block(const Rgba8 (&texels)[16]);

// Parses "DXT1", "DXT3" or "DXT5"; false otherwise.
bool FourCCFromName(const std::string& name, uint32_t& fourCC);
