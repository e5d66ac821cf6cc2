// Writes the program's mouse cursor: a 32 x 32 arrow, dark violet with a pale
// outline, hot spot at its tip.
#include <cstdio>
#include <fstream>

#include "Platform/CursorFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_cursor <output.cur>\n");
    return 2;
  }
  CursorImage image;
  image.width = 32;
  image.height = 32;
  image.argb.assign(32 * 32, 0);
  // An arrow: rows 0..20 widen by one pixel per row; a short tail below.
  auto inside = [](int x, int y) {
    if (y < 21) return x <= y * 2 / 3;
    if (y < 30) return x >= 4 + (y - 21) / 3 && x <= 7 + (y - 21) / 3;
    return false;
  };
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (!inside(x, y)) continue;
      const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1) ||
                        x == 0 || y == 0;
      image.argb[y * 32 + x] = edge ? 0xFFE8DDF5u : 0xF0301848u;
    }
  }
  const std::vector<uint8_t> bytes = WriteCursorFile(image);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_cursor: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
