#pragma once
// The window's back buffer read into memory, top row first, for tests that
// judge what the whole program drew.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace test {

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;  // top row first
  const unsigned char* At(int x, int y) const { return &rgb[static_cast<size_t>((y * w + x) * 3)]; }
};

inline Picture ReadBackBuffer(int w, int h) {
  Picture p;
  p.w = w;
  p.h = h;
  std::vector<unsigned char> raw(static_cast<size_t>(w * h * 3));
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
  p.rgb.resize(raw.size());
  for (int y = 0; y < h; ++y)
    std::copy_n(&raw[static_cast<size_t>((h - 1 - y) * w * 3)], w * 3, &p.rgb[static_cast<size_t>(y * w * 3)]);
  return p;
}

}  // namespace test
