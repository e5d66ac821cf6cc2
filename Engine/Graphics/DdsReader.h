#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The DDS subset the texture cache reads: a 4-byte magic "DDS ", a 124-byte
// header (height at offset 8, width at 12, linear size at 16, mip-map count at
// 24, FourCC at 80, all little-endian) and block-compressed level data
// (DXT1, DXT3, DXT5). These functions need no OpenGL context.

inline constexpr uint32_t kDdsMagic = 0x20534444u;  // "DDS "
inline constexpr uint32_t kFourCCDXT1 = 0x31545844u;
inline constexpr uint32_t kFourCCDXT3 = 0x33545844u;
inline constexpr uint32_t kFourCCDXT5 = 0x35545844u;
inline constexpr size_t kDdsHeaderSize = 124;
inline constexpr size_t kDdsDataOffset = 4 + kDdsHeaderSize;

// OpenGL internal formats of the S3TC and sRGB S3TC extensions.
inline constexpr uint32_t kGlCompressedRgbaDxt1 = 0x83F1;
inline constexpr uint32_t kGlCompressedRgbaDxt3 = 0x83F2;
inline constexpr uint32_t kGlCompressedRgbaDxt5 = 0x83F3;
inline constexpr uint32_t kGlCompressedSrgbAlphaDxt1 = 0x8C4D;
inline constexpr uint32_t kGlCompressedSrgbAlphaDxt3 = 0x8C4E;
inline constexpr uint32_t kGlCompressedSrgbAlphaDxt5 = 0x8C4F;

struct DdsHeaderFields {
  uint32_t height = 0;
  uint32_t width = 0;
  uint32_t linearSize = 0;  // byte size of the top level
  uint32_t mipMapCount = 0;
  uint32_t fourCC = 0;
};

// Reads the fields the reader uses from a 124-byte header.
DdsHeaderFields ReadDdsHeaderFields(const uint8_t* header);

struct DdsFormat {
  uint32_t internalFormat = 0;
  uint32_t blockSize = 0;   // bytes per 4x4 block
  uint32_t sizeFactor = 0;  // whole chain = linear size x factor
};

// The internal format for a FourCC and a texture kind: kind 0 (diffuse) is
// stored sRGB, every other kind linear. False for a FourCC other than DXT1,
// DXT3 and DXT5.
bool ChooseDdsFormat(uint32_t fourCC, int kind, DdsFormat& out);

struct DdsLevel {
  uint32_t width = 0;
  uint32_t height = 0;
  uint64_t offset = 0;  // from the start of the level data
  uint64_t size = 0;
};

// The level chain: while level < mipMapCount and (width > 0 or height > 0),
// a level of ((w + 3) / 4) x ((h + 3) / 4) blocks, then both sizes halved
// (integer halving, not clamped to 1). Sizes in 64 bits.
std::vector<DdsLevel> DdsLevelChain(uint32_t width, uint32_t height, uint32_t mipMapCount, uint32_t blockSize);

enum class DdsError {
  None,
  NotDds,           // shorter than the magic, or the magic is not "DDS "
  TruncatedHeader,  // the 124-byte header is cut off
  UnknownFormat,    // FourCC other than DXT1, DXT3, DXT5
  BadSize,          // width or height 0, or above the maximum texture size
  TruncatedData,    // the data cannot hold level 0
};

struct DdsImage {
  DdsHeaderFields fields;
  DdsFormat format;
  // Bytes of level data taken: the size the header asks for (linear size,
  // times the size factor when there is more than one level), capped by what
  // the file holds after the header.
  uint64_t dataSize = 0;
  // The levels of the chain that lie whole inside that data, from level 0.
  std::vector<DdsLevel> levels;
  // Number of levels the header's chain asks for.
  size_t chainLength = 0;
};

// Parses a whole DDS file held in memory. On success the level data starts at
// file + kDdsDataOffset and every level of out.levels lies inside it. A
// mip-map count of 0 succeeds with no levels.
DdsError ParseDds(const uint8_t* file, size_t size, int kind, uint32_t maxTextureSize, DdsImage& out);

// The message for a failed parse, naming the file.
std::string DdsErrorMessage(DdsError error, const std::string& path);
