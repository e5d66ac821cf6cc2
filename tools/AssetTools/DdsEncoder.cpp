/*
 * Builds DDS textures in memory as byte strings: either a mip chain filled with one repeated
 * solid-colour block, or a single-level DXT5 image compressed from RGBA texels. Both start with
 * the same header and then append 4 x 4 blocks, the alpha part before the colour part. Colour
 * indices are chosen against the endpoints as they decode from 5-6-5, not as they were computed.
 * Numbers are copied in the host's byte order, which suits the format on a little-endian machine.
 */
#include "tools/AssetTools/DdsEncoder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Overwrites four bytes already in the string and never grows it, so offset + 4 must lie within
// it.
void PutU32(std::string& out, size_t offset, uint32_t v) { std::memcpy(&out[offset], &v, sizeof v); }
void AppendU16(std::string& out, uint16_t v) {
  char b[2];
  std::memcpy(b, &v, sizeof v);
  out.append(b, 2);
}
}  // namespace

// Drops the low bits instead of rounding: (200, 100, 50) becomes 25, 25, 6, packed as 0xCB26.
uint16_t ToRgb565(const Rgba8& c) {
  return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

// The top bits are repeated in the low ones so that 31 and 63 widen to 255 and 0 stays 0; 25, 25,
// 6 gives (206, 101, 49).
Rgba8 FromRgb565(uint16_t c, uint8_t alpha) {
  const uint8_t r5 = static_cast<uint8_t>((c >> 11) & 31);
  const uint8_t g6 = static_cast<uint8_t>((c >> 5) & 63);
  const uint8_t b5 = static_cast<uint8_t>(c & 31);
  return {static_cast<uint8_t>((r5 << 3) | (r5 >> 2)), static_cast<uint8_t>((g6 << 2) | (g6 >> 4)),
          static_cast<uint8_t>((b5 << 3) | (b5 >> 2)), alpha};
}

// The length follows the format: 16 bytes for DXT3 and DXT5, and 8, with no alpha part, for every
// other code.
std::string SolidBlock(uint32_t fourCC, const Rgba8& color) {
  std::string block;
  if (fourCC == kFourCCDXT3) {
    // Sixteen explicit 4-bit alphas.
    const uint8_t a4 = static_cast<uint8_t>(color.a >> 4);
    // Each byte holds two texels, so an alpha of 200 becomes 12 and the byte 0xCC.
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

namespace {

// Magic and header of a file with a FourCC pixel format.
std::string DdsHeader(uint32_t fourCC, uint32_t width, uint32_t height, uint32_t mipMapCount, uint32_t linearSize) {
  // Starts zeroed, so the fields not written below stay 0.
  std::string out(kDdsDataOffset, '\0');
  PutU32(out, 0, kDdsMagic);
  const size_t h = 4;  // header start
  uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000;  // caps, height, width, pixel format, linear size
  if (mipMapCount > 1) flags |= 0x20000;                 // mip-map count
  PutU32(out, h + 0, 124);
  PutU32(out, h + 4, flags);
  PutU32(out, h + 8, height);
  PutU32(out, h + 12, width);
  PutU32(out, h + 16, linearSize);
  PutU32(out, h + 24, mipMapCount);
  PutU32(out, h + 72, 32);    // pixel format size
  PutU32(out, h + 76, 0x4);   // FourCC present
  PutU32(out, h + 80, fourCC);
  uint32_t caps = 0x1000;     // texture
  if (mipMapCount > 1) caps |= 0x8 | 0x400000;  // complex, mip-map
  PutU32(out, h + 104, caps);
  return out;
}

struct Rgb565Color {
  uint16_t packed;
  int r, g, b;  // decoded, 0-255
};

// Rounds to the nearest level, unlike ToRgb565: a red of 7 becomes 1 here and 0 there. The clamp
// is needed because an endpoint computed along the colour axis can leave 0 to 255.
Rgb565Color Quantize(float r, float g, float b) {
  auto channel = [](float v, int levels) {
    const float clamped = std::clamp(v, 0.0f, 255.0f);
    return static_cast<int>(std::lround(clamped * static_cast<float>(levels) / 255.0f));
  };
  const int r5 = channel(r, 31), g6 = channel(g, 63), b5 = channel(b, 31);
  const uint16_t packed = static_cast<uint16_t>((r5 << 11) | (g6 << 5) | b5);
  const Rgba8 decoded = FromRgb565(packed, 255);
  return {packed, decoded.r, decoded.g, decoded.b};
}

void AppendAlphaBlock(std::string& out, const Rgba8 (&texels)[16]) {
  uint8_t hi = 0, lo = 255;
  for (const Rgba8& t : texels) {
    hi = std::max(hi, t.a);
    lo = std::min(lo, t.a);
  }
  out.push_back(static_cast<char>(hi));
  out.push_back(static_cast<char>(lo));
  uint64_t bits = 0;
  if (hi != lo) {
    // Eight-value mode (first endpoint greater): codes 0 and 1 are the
    // endpoints, codes 2 to 7 the six steps between them.
    int palette[8] = {hi, lo, 0, 0, 0, 0, 0, 0};
    // For 210 and 0, code 2 is 180 and code 7 is 30.
    for (int i = 1; i <= 6; ++i) palette[i + 1] = ((7 - i) * hi + i * lo) / 7;
    for (int n = 0; n < 16; ++n) {
      int best = 0;
      for (int code = 1; code < 8; ++code) {
        if (std::abs(palette[code] - texels[n].a) < std::abs(palette[best] - texels[n].a)) best = code;
      }
      bits |= static_cast<uint64_t>(best) << (3 * n);
    }
  }
  for (int i = 0; i < 6; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// Fits a line through the texel colours along their direction of greatest spread, takes the two
// extremes on it as endpoints, and gives each texel the nearest of the four palette colours.
void AppendColorBlock(std::string& out, const Rgba8 (&texels)[16]) {
  // Texels that are (almost) fully transparent do not choose the colours,
  // unless every texel is.
  bool any = false;
  for (const Rgba8& t : texels) any = any || t.a >= 8;
  float mean[3] = {0, 0, 0};
  int count = 0;
  for (const Rgba8& t : texels) {
    if (any && t.a < 8) continue;
    mean[0] += t.r;
    mean[1] += t.g;
    mean[2] += t.b;
    ++count;
  }
  // count is at least 1: either some texel passed the alpha test or none was skipped.
  for (float& m : mean) m /= static_cast<float>(count);
  float cov[3][3] = {};
  for (const Rgba8& t : texels) {
    if (any && t.a < 8) continue;
    const float d[3] = {t.r - mean[0], t.g - mean[1], t.b - mean[2]};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) cov[i][j] += d[i] * d[j];
  }
  // The main axis by a few rounds of power iteration.
  float axis[3] = {1.0f, 1.0f, 1.0f};
  for (int round = 0; round < 8; ++round) {
    float next[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) next[i] += cov[i][j] * axis[j];
    const float length = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
    // One flat colour has no spread, so the length is 0; the axis then keeps its start value and
    // both endpoints fall on the mean.
    if (!(length > 1e-6f)) break;
    for (int i = 0; i < 3; ++i) axis[i] = next[i] / length;
  }
  float lo = 0.0f, hi = 0.0f;
  for (const Rgba8& t : texels) {
    if (any && t.a < 8) continue;
    const float p = (t.r - mean[0]) * axis[0] + (t.g - mean[1]) * axis[1] + (t.b - mean[2]) * axis[2];
    lo = std::min(lo, p);
    hi = std::max(hi, p);
  }
  Rgb565Color c0 = Quantize(mean[0] + hi * axis[0], mean[1] + hi * axis[1], mean[2] + hi * axis[2]);
  Rgb565Color c1 = Quantize(mean[0] + lo * axis[0], mean[1] + lo * axis[1], mean[2] + lo * axis[2]);
  // Four-colour mode needs the first endpoint greater.
  if (c0.packed < c1.packed) std::swap(c0, c1);
  AppendU16(out, c0.packed);
  AppendU16(out, c1.packed);
  uint32_t bits = 0;
  if (c0.packed != c1.packed) {
    const int palette[4][3] = {{c0.r, c0.g, c0.b},
                               {c1.r, c1.g, c1.b},
                               {(2 * c0.r + c1.r) / 3, (2 * c0.g + c1.g) / 3, (2 * c0.b + c1.b) / 3},
                               {(c0.r + 2 * c1.r) / 3, (c0.g + 2 * c1.g) / 3, (c0.b + 2 * c1.b) / 3}};
    // Transparent texels left out of the fit still get an index here.
    for (int n = 0; n < 16; ++n) {
      int best = 0, bestDistance = INT32_MAX;
      for (int code = 0; code < 4; ++code) {
        const int dr = palette[code][0] - texels[n].r, dg = palette[code][1] - texels[n].g,
                  db = palette[code][2] - texels[n].b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
          best = code;
          bestDistance = distance;
        }
      }
      bits |= static_cast<uint32_t>(best) << (2 * n);
    }
  }
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

}  // namespace

std::string EncodeSolidDds(const DdsImageDescription& spec) {
  DdsFormat format;
  ChooseDdsFormat(spec.fourCC, 1, format);
  // Size 0 falls back to 8, the length SolidBlock gives for codes other than DXT3 and DXT5.
  const uint32_t blockSize = format.blockSize ? format.blockSize : 8;
  const std::vector<DdsLevel> chain = DdsLevelChain(spec.width, spec.height, spec.mipMapCount, blockSize);
  const uint32_t level0 = chain.empty() ? 0 : static_cast<uint32_t>(chain[0].size);

  std::string out = DdsHeader(spec.fourCC, spec.width, spec.height, spec.mipMapCount, spec.linearSize.value_or(level0));
  const std::string block = SolidBlock(spec.fourCC, spec.color);
  // The header keeps mipMapCount even when fewer levels are written, which gives a file cut short;
  // asking for more than the chain holds writes just the chain.
  const size_t levels = std::min<size_t>(chain.size(), spec.levelsWritten.value_or(static_cast<uint32_t>(chain.size())));
  for (size_t i = 0; i < levels; ++i) {
    for (uint64_t n = 0; n < chain[i].size / blockSize; ++n) out += block;
  }
  return out;
}

std::string EncodeDxt5Block(const Rgba8 (&texels)[16]) {
  std::string block;
  AppendAlphaBlock(block, texels);
  AppendColorBlock(block, texels);
  return block;
}

// Returns an empty string unless both sides are non-zero multiples of 4 and the texel count
// matches; partial blocks are not padded.
std::string EncodeRgbaDds(uint32_t width, uint32_t height, const std::vector<Rgba8>& texels) {
  if (width == 0 || height == 0 || width % 4 != 0 || height % 4 != 0 ||
      texels.size() != static_cast<size_t>(width) * height) {
    return {};
  }
  const uint32_t level0 = (width / 4) * (height / 4) * 16;
  std::string out = DdsHeader(kFourCCDXT5, width, height, 1, level0);
  out.reserve(out.size() + level0);
  for (uint32_t by = 0; by < height; by += 4) {
    for (uint32_t bx = 0; bx < width; bx += 4) {
      // Collects 4 x 4 texels row by row: with width 8 and the block at (4, 4), x 2 and y 1 reads
      // texel 5 * 8 + 6 = 46.
      Rgba8 block[16];
      for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) block[y * 4 + x] = texels[static_cast<size_t>(by + y) * width + bx + x];
      out += EncodeDxt5Block(block);
    }
  }
  return out;
}

// The name must match exactly, in capitals; for others fourCC is left as it was, so the result has
// to be checked first.
bool FourCCFromName(const std::string& name, uint32_t& fourCC) {
  if (name == "DXT1") fourCC = kFourCCDXT1;
  else if (name == "DXT3") fourCC = kFourCCDXT3;
  else if (name == "DXT5") fourCC = kFourCCDXT5;
  else return false;
  return true;
}
