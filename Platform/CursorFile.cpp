/*
 * Converts between the bytes of a cursor file and a CursorImage, and makes an SDL cursor from such
 * an image. Loading reads the file, parses its bytes and copies the pixels through a temporary
 * surface. The byte readers check no bounds, so the parser tests each length before the reads that
 * depend on it. The writer emits the layout the parser accepts, plus a mask the parser does not
 * read.
 */
#include "Platform/CursorFile.h"

#include <cstring>

#include <SDL.h>

#include "Platform/FileSystem.h"

namespace {
// Little-endian whatever the host's order: 28 00 00 00 (hex) gives 40. The caller must know that
// at + 3 lies inside the vector.
uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t ReadU16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
void PutU32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
}  // namespace

bool ParseCursorFile(const std::vector<uint8_t>& b, CursorImage& out, std::string& error) {
  if (b.size() < 6) return error = "file too short for its header", false;
  if (ReadU16(b, 0) != 0 || ReadU16(b, 2) != 2) return error = "not a cursor file", false;
  const uint16_t count = ReadU16(b, 4);
  if (count == 0) return error = "no images", false;
  if (b.size() < 6 + 16) return error = "file too short for its directory", false;
  // First directory entry.
  const int hotX = ReadU16(b, 6 + 4);
  const int hotY = ReadU16(b, 6 + 6);
  const uint32_t bytes = ReadU32(b, 6 + 8);
  const uint32_t offset = ReadU32(b, 6 + 12);
  // The sum needs 64 bits: offset 0xFFFFFFF0 plus 0x30 bytes would wrap to 0x20 and pass. The
  // minimum of 40 makes the header reads below valid.
  if (uint64_t(offset) + bytes > b.size() || bytes < 40) return error = "image outside the file", false;
  const size_t h = offset;
  const uint32_t headerSize = ReadU32(b, h);
  if (headerSize < 40 || headerSize > bytes) return error = "bad bitmap header", false;
  const int32_t width = int32_t(ReadU32(b, h + 4));
  const int32_t doubledHeight = int32_t(ReadU32(b, h + 8));
  const uint16_t bitCount = ReadU16(b, h + 14);
  const uint32_t compression = ReadU32(b, h + 16);
  if (bitCount != 32 || compression != 0) return error = "only uncompressed 32-bit cursors are read", false;
  // The stored height counts colour and mask rows together, so a 32x32 cursor has 64 here. The
  // caps also bound pixelBytes at 256 * 256 * 4 = 262144.
  if (width <= 0 || width > 256 || doubledHeight <= 0 || doubledHeight > 512 || doubledHeight % 2)
    return error = "bad cursor size", false;
  const int height = doubledHeight / 2;
  const uint64_t pixelBytes = uint64_t(width) * height * 4;
  // Only the colour pixels must fit; an image that ends before its mask is still accepted.
  if (headerSize + pixelBytes > bytes) return error = "pixels outside the image", false;
  if (hotX >= width || hotY >= height) return error = "hot spot outside the image", false;
  // Nothing is written to out until every check has passed, so a failed parse leaves it as it was.
  out.width = width;
  out.height = height;
  out.hotX = hotX;
  out.hotY = hotY;
  out.argb.assign(size_t(width) * height, 0);
  const size_t pixels = h + headerSize;
  for (int row = 0; row < height; ++row) {
    // Rows are stored bottom-up, pixels as B, G, R, A.
    const size_t src = pixels + size_t(height - 1 - row) * width * 4;
    for (int x = 0; x < width; ++x) {
      const size_t p = src + size_t(x) * 4;
      // Bytes 10 20 30 FF become 0xFF302010.
      out.argb[size_t(row) * width + x] =
          uint32_t(b[p + 3]) << 24 | uint32_t(b[p + 2]) << 16 | uint32_t(b[p + 1]) << 8 | b[p];
    }
  }
  return true;
}

std::vector<uint8_t> WriteCursorFile(const CursorImage& img) {
  std::vector<uint8_t> b;
  // The mask has one bit per pixel and rows padded to 32 bits: width 32 takes 4 bytes, width 33
  // takes 8.
  const uint32_t maskRow = ((uint32_t(img.width) + 31) / 32) * 4;
  const uint32_t imageBytes = 40 + uint32_t(img.width) * img.height * 4 + maskRow * img.height;
  PutU16(b, 0);
  PutU16(b, 2);
  PutU16(b, 1);
  // The directory has one byte per dimension, and 0 stands for 256. The parser takes the size from
  // the bitmap header instead.
  b.push_back(uint8_t(img.width >= 256 ? 0 : img.width));
  b.push_back(uint8_t(img.height >= 256 ? 0 : img.height));
  b.push_back(0);
  b.push_back(0);
  PutU16(b, uint16_t(img.hotX));
  PutU16(b, uint16_t(img.hotY));
  PutU32(b, imageBytes);
  PutU32(b, 6 + 16);
  // BITMAPINFOHEADER
  PutU32(b, 40);
  PutU32(b, uint32_t(img.width));
  // Doubled to cover the mask rows, matching the halving in ParseCursorFile.
  PutU32(b, uint32_t(img.height * 2));
  PutU16(b, 1);
  PutU16(b, 32);
  PutU32(b, 0);
  PutU32(b, 0);
  PutU32(b, 0);
  PutU32(b, 0);
  PutU32(b, 0);
  PutU32(b, 0);
  for (int row = img.height - 1; row >= 0; --row) {
    for (int x = 0; x < img.width; ++x) {
      const uint32_t p = img.argb[size_t(row) * img.width + x];
      b.push_back(uint8_t(p));
      b.push_back(uint8_t(p >> 8));
      b.push_back(uint8_t(p >> 16));
      b.push_back(uint8_t(p >> 24));
    }
  }
  b.insert(b.end(), size_t(maskRow) * img.height, 0);  // AND mask: alpha decides
  return b;
}

SDL_Cursor* LoadCursorFromFile(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    error = "cannot read " + path;
    return nullptr;
  }
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  CursorImage image;
  if (!ParseCursorFile(bytes, image, error)) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = SDL_GetError();
    return nullptr;
  }
  for (int row = 0; row < image.height; ++row) {
    // Copied row by row because the surface's pitch may be larger than width * 4.
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + size_t(row) * surface->pitch,
                image.argb.data() + size_t(row) * image.width, size_t(image.width) * 4);
  }
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
  SDL_FreeSurface(surface);
  if (!cursor) error = SDL_GetError();
  return cursor;
}
