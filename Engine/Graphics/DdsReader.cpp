/*
 * Parses a DDS file held in memory without copying its level data. ParseDds reads the header,
 * picks the block format, lays out the level chain the header asks for, and keeps the leading
 * levels that fit in the bytes present. Each step relies on the checks before it, so their order
 * matters.
 */
#include "Engine/Graphics/DdsReader.h"

#include <algorithm>
#include <cstring>

namespace {
uint32_t ReadU32(const uint8_t* p) {
  uint32_t v = 0;
  // Copying the bytes avoids an unaligned read; the value comes out right on a little-endian host.
  std::memcpy(&v, p, sizeof v);
  return v;
}
}  // namespace

DdsHeaderFields ReadDdsHeaderFields(const uint8_t* header) {
  DdsHeaderFields f;
  // Offsets count from after the magic, so the caller passes file + 4.
  f.height = ReadU32(header + 8);
  f.width = ReadU32(header + 12);
  f.linearSize = ReadU32(header + 16);
  f.mipMapCount = ReadU32(header + 24);
  f.fourCC = ReadU32(header + 80);
  return f;
}

bool ChooseDdsFormat(uint32_t fourCC, int kind, DdsFormat& out) {
  const bool srgb = kind == 0;
  switch (fourCC) {
    case kFourCCDXT1:
      out = {srgb ? kGlCompressedSrgbAlphaDxt1 : kGlCompressedRgbaDxt1, 8, 2};
      return true;
    case kFourCCDXT3:
      out = {srgb ? kGlCompressedSrgbAlphaDxt3 : kGlCompressedRgbaDxt3, 16, 4};
      return true;
    case kFourCCDXT5:
      out = {srgb ? kGlCompressedSrgbAlphaDxt5 : kGlCompressedRgbaDxt5, 16, 4};
      return true;
    default:
      out = {};
      return false;
  }
}

std::vector<DdsLevel> DdsLevelChain(uint32_t width, uint32_t height, uint32_t mipMapCount, uint32_t blockSize) {
  std::vector<DdsLevel> levels;
  uint64_t offset = 0;
  uint32_t w = width;
  uint32_t h = height;
  // Both sizes reach 0 after at most 33 halvings, so the loop is bounded
  // whatever the count says.
  for (uint32_t level = 0; level < mipMapCount && (w > 0 || h > 0); ++level) {
    // Rounding up gives a 1x1 level one whole block, but a side halved to 0 gives size 0. An 8x2
    // DXT1 chain runs 16 bytes for 8x2, 8 for 4x1, then 0 for 2x0 and 1x0.
    const uint64_t size = ((uint64_t{w} + 3) / 4) * ((uint64_t{h} + 3) / 4) * blockSize;
    levels.push_back({w, h, offset, size});
    offset += size;
    w /= 2;
    h /= 2;
  }
  return levels;
}

DdsError ParseDds(const uint8_t* file, size_t size, int kind, uint32_t maxTextureSize, DdsImage& out) {
  out = DdsImage();
  if (size < 4 || ReadU32(file) != kDdsMagic) return DdsError::NotDds;
  if (size < kDdsDataOffset) return DdsError::TruncatedHeader;
  out.fields = ReadDdsHeaderFields(file + 4);
  const DdsHeaderFields& f = out.fields;
  if (!ChooseDdsFormat(f.fourCC, kind, out.format)) return DdsError::UnknownFormat;
  if (f.width == 0 || f.height == 0 || f.width > maxTextureSize || f.height > maxTextureSize) {
    return DdsError::BadSize;
  }
  // An 8x8 DXT1 image with four levels has linear size 32, so 64 bytes are wanted and the levels
  // take 32 + 8 + 8 + 8 = 56.
  const uint64_t wanted =
      f.mipMapCount > 1 ? uint64_t{f.linearSize} * out.format.sizeFactor : uint64_t{f.linearSize};
  // Cannot wrap, since files shorter than the header were refused above.
  const uint64_t available = size - kDdsDataOffset;
  out.dataSize = std::min(wanted, available);

  const std::vector<DdsLevel> chain = DdsLevelChain(f.width, f.height, f.mipMapCount, out.format.blockSize);
  out.chainLength = chain.size();
  for (const DdsLevel& level : chain) {
    // Offsets only grow, so the kept levels form an unbroken run from level 0.
    if (level.offset + level.size > out.dataSize) break;
    out.levels.push_back(level);
  }
  if (!chain.empty() && out.levels.empty()) return DdsError::TruncatedData;
  return DdsError::None;
}

std::string DdsErrorMessage(DdsError error, const std::string& path) {
  switch (error) {
    case DdsError::None:
      return std::string();
    case DdsError::NotDds:
      return "File is not a DDS file: " + path;
    case DdsError::TruncatedHeader:
      return "DDS header is incomplete: " + path;
    case DdsError::UnknownFormat:
      return "DDS format is not DXT1, DXT3 or DXT5: " + path;
    case DdsError::BadSize:
      return "DDS size is not supported: " + path;
    case DdsError::TruncatedData:
      return "DDS data is too short for its first level: " + path;
  }
  return std::string();
}
