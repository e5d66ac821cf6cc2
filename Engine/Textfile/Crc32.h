#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace xcore::textfile {

// The table of the common reflected CRC-32 (polynomial 0xEDB88320).
constexpr std::array<std::uint32_t, 256> MakeCrc32Table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    table[i] = c;
  }
  return table;
}

inline constexpr std::array<std::uint32_t, 256> kCrc32Table = MakeCrc32Table();

// The id of a user-type name: the table-driven CRC with initial value 0 and
// no final inversion (so it differs from zlib's crc32). The empty name gives
// 0, which stands for "no user type" wherever an id is passed.
constexpr std::uint32_t Crc32(const char* data, std::size_t length) {
  std::uint32_t id = 0;
  for (std::size_t i = 0; i < length; ++i)
    id = kCrc32Table[(id ^ static_cast<unsigned char>(data[i])) & 0xFFu] ^ (id >> 8);
  return id;
}

static_assert(Crc32("abc", 3) == 0xCA6598D0u);

}  // namespace xcore::textfile
