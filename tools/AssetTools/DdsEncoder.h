#pragma once
#include <cstdint>
#include <optional>
#include <string>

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

// Parses "DXT1", "DXT3" or "DXT5"; false otherwise.
bool FourCCFromName(const std::string& name, uint32_t& fourCC);
