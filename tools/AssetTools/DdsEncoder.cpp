#include "tools/AssetTools/DdsEncoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
void PutU32(std::string& out, size_t offset, uint32_t v) { std::memcpy(&out[offset], &v, sizeof v); }
void AppendU16(std::string& out, uint16_t v) {
  char b[2];
  std::memcpy(b, &v, sizeof v);
  out.append(b, 2);
}
}  // namespace

uint16_t ToRgb565(const Rgba8& c) {
  return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

Rgba8 FromRgb565(uint16_t c, uint8_t alpha) {
  const uint8_t r5 = static_cast<uint8_t>((c >> 11) & 31);
  const uint8_t g6 = static_cast<uint8_t>((c >> 5) & 63);
  const uint8_t b5 = static_cast<uint8_t>(c & 31);
  return {static_cast<uint8_t>((r5 << 3) | (r5 >> 2)), static_cast<uint8_t>((g6 << 2) | (g6 >> 4)),
          static_cast<uint8_t>((b5 << 3) | (b5 >> 2)), alpha};
}

std::string SolidBlock(uint32_t fourCC, const Rgba8& color) {
  std::string block;
  if (fourCC == kFourCCDXT3) {
    // Sixteen explicit 4-bit alphas.
    const uint8_t a4 = static_cast<uint8_t>(color.a >> 4);
    block.append(8, static_cast<char>(a4 | (a4 << 4)));
  } else if (fourCC == kFourCCDXT5) {
    // Both alpha endpoints equal, every index 0.
    block.push_back(static_cast<char>(color.a));
    block.push_back(static_cast<char>(color.a));
    block.append(6, '\0');
  }
  const uint16_t c = ToRgb565(color);
  AppendU16(block, c);
  AppendU16(block, c);
  block.append(4, '\0');  // every texel takes colour 0
  return block;
}

std::string EncodeSolidDds(const DdsImageDescription& spec) {
  DdsFormat format;
  ChooseDdsFormat(spec.fourCC, 1, format);
  const uint32_t blockSize = format.blockSize ? format.blockSize : 8;
  const std::vector<DdsLevel> chain = DdsLevelChain(spec.width, spec.height, spec.mipMapCount, blockSize);
  const uint32_t level0 = chain.empty() ? 0 : static_cast<uint32_t>(chain[0].size);

  std::string out(kDdsDataOffset, '\0');
  PutU32(out, 0, kDdsMagic);
  const size_t h = 4;  // header start
  uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000;  // caps, height, width, pixel format, linear size
  if (spec.mipMapCount > 1) flags |= 0x20000;            // mip-map count
  PutU32(out, h + 0, 124);
  PutU32(out, h + 4, flags);
  PutU32(out, h + 8, spec.height);
  PutU32(out, h + 12, spec.width);
  PutU32(out, h + 16, spec.linearSize.value_or(level0));
  PutU32(out, h + 24, spec.mipMapCount);
  PutU32(out, h + 72, 32);    // pixel format size
  PutU32(out, h + 76, 0x4);   // FourCC present
  PutU32(out, h + 80, spec.fourCC);
  uint32_t caps = 0x1000;     // texture
  if (spec.mipMapCount > 1) caps |= 0x8 | 0x400000;  // complex, mip-map
  PutU32(out, h + 104, caps);

  const std::string block = SolidBlock(spec.fourCC, spec.color);
  const size_t levels = std::min<size_t>(chain.size(), spec.levelsWritten.value_or(static_cast<uint32_t>(chain.size())));
  for (size_t i = 0; i < levels; ++i) {
    for (uint64_t n = 0; n < chain[i].size / blockSize; ++n) out += block;
  }
  return out;
}

bool FourCCFromName(const std::string& name, uint32_t& fourCC) {
  if (name == "DXT1") fourCC = kFourCCDXT1;
  else if (name == "DXT3") fourCC = kFourCCDXT3;
  else if (name == "DXT5") fourCC = kFourCCDXT5;
  else return false;
  return true;
}
