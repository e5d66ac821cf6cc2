#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace property {

// The hash of entry names, class names and path segments: MurmurHash3_x86_32
// with the seed 0x9747B28C over the bytes of the text (no terminator), bytes
// taken as unsigned. Usable at compile time, so tables can be constant data.
constexpr uint32_t HashName(std::string_view text) {
  constexpr uint32_t c1 = 0xCC9E2D51u;
  constexpr uint32_t c2 = 0x1B873593u;
  auto rotl = [](uint32_t x, int r) { return (x << r) | (x >> (32 - r)); };
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(text[i])); };

  const size_t length = text.size();
  const size_t blocks = length / 4;
  uint32_t h = 0x9747B28Cu;
  for (size_t b = 0; b < blocks; ++b) {
    const size_t i = b * 4;
    uint32_t k = byte(i) | (byte(i + 1) << 8) | (byte(i + 2) << 16) | (byte(i + 3) << 24);
    k *= c1;
    k = rotl(k, 15);
    k *= c2;
    h ^= k;
    h = rotl(h, 13);
    h = h * 5 + 0xE6546B64u;
  }

  const size_t tail = blocks * 4;
  uint32_t k = 0;
  switch (length & 3) {
    case 3: k ^= byte(tail + 2) << 16; [[fallthrough]];
    case 2: k ^= byte(tail + 1) << 8; [[fallthrough]];
    case 1:
      k ^= byte(tail);
      k *= c1;
      k = rotl(k, 15);
      k *= c2;
      h ^= k;
      break;
    default: break;
  }

  h ^= static_cast<uint32_t>(length);
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

}  // namespace property
