#pragma once
// The binary asset readers under fuzzing, shared by the libFuzzer targets and
// the normal test suite (which replays the seed corpus and every input that
// once failed). Each takes a whole file and checks what a successful read
// promises: nothing it hands out lies outside the bytes given.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Graphics/DdsReader.h"
#include "Engine/Graphics/ModelFile.h"
#include "Platform/CursorFile.h"
#include "Platform/Sound/WavReader.h"

namespace asset_fuzz {

inline void Dds(const std::uint8_t* data, std::size_t size) {
  for (int kind : {0, 1}) {
    DdsImage image;
    if (ParseDds(data, size, kind, 16384, image) != DdsError::None) continue;
    if (kDdsDataOffset + image.dataSize > size) __builtin_trap();
    for (const DdsLevel& level : image.levels) {
      if (level.offset + level.size > image.dataSize) __builtin_trap();
    }
  }
}

inline void Model(const std::uint8_t* data, std::size_t size) {
  ParsedModelFile parsed;
  std::string error;
  if (ParseModelFile(data, size, parsed, error) && !parsed.model) __builtin_trap();
}

inline void Wav(const std::uint8_t* data, std::size_t size) {
  WavData wav;
  std::string message;
  if (ReadWav(data, size, wav, &message) != WavError::None) return;
  const std::size_t expected = wav.frames * static_cast<std::size_t>(wav.channels) * wav.BytesPerSample();
  if (wav.samples.size() != expected || wav.channels < 1 || wav.channels > 2) __builtin_trap();
}

inline void Cursor(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  CursorImage image;
  std::string error;
  if (!ParseCursorFile(bytes, image, error)) return;
  if (image.width <= 0 || image.height <= 0 ||
      image.argb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    __builtin_trap();
  }
}

}  // namespace asset_fuzz
