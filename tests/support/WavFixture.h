#pragma once
// Small WAV images built in memory for the sound tests: exact headers of the
// forms the reader accepts, and helpers to write them to disk.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace wavfixture {

using Bytes = std::vector<unsigned char>;

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<unsigned char>(v & 0xFF));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(tag[i]));
}

inline void PutChunk(Bytes& b, const char* tag, const Bytes& body) {
  PutTag(b, tag);
  Put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1u) b.push_back(0);
}

// A "fmt " body. Extensible adds the 22-byte extension with the sub-format
// `format` (and then writes 0xFFFE as the outer code).
inline Bytes FormatBody(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                        bool extensible = false) {
  Bytes f;
  const uint16_t block = static_cast<uint16_t>(channels * (bits / 8));
  Put16(f, extensible ? 0xFFFE : format);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * block);
  Put16(f, block);
  Put16(f, bits);
  if (extensible) {
    Put16(f, 22);
    Put16(f, bits);
    Put32(f, channels == 1 ? 0x4 : 0x3);
    Put32(f, format);
    const unsigned char tail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    f.insert(f.end(), tail, tail + 12);
  }
  return f;
}

// Samples in [-1, 1] (interleaved) encoded as the file stores them.
inline Bytes EncodeSamples(const std::vector<float>& samples, uint16_t format, uint16_t bits) {
  Bytes d;
  for (float s : samples) {
    if (format == 3) {
      uint32_t u;
      std::memcpy(&u, &s, 4);
      Put32(d, u);
    } else if (bits == 8) {
      d.push_back(static_cast<unsigned char>(std::lround(s * 127.0f) + 128));
    } else if (bits == 16) {
      Put16(d, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
    } else if (bits == 24) {
      const int32_t v = static_cast<int32_t>(std::lround(s * 8388607.0f));
      const uint32_t u = static_cast<uint32_t>(v);
      d.push_back(static_cast<unsigned char>(u & 0xFF));
      d.push_back(static_cast<unsigned char>((u >> 8) & 0xFF));
      d.push_back(static_cast<unsigned char>((u >> 16) & 0xFF));
    }
  }
  return d;
}

inline Bytes Riff(const Bytes& chunks) {
  Bytes b;
  PutTag(b, "RIFF");
  Put32(b, static_cast<uint32_t>(4 + chunks.size()));
  PutTag(b, "WAVE");
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}

// A complete file: "fmt " then "data".
inline Bytes MakeWav(const std::vector<float>& samples, uint16_t channels, uint32_t rate,
                     uint16_t format = 3, uint16_t bits = 32, bool extensible = false) {
  Bytes chunks;
  PutChunk(chunks, "fmt ", FormatBody(format, channels, rate, bits, extensible));
  PutChunk(chunks, "data", EncodeSamples(samples, format, bits));
  return Riff(chunks);
}

// `frames` frames of a constant value per channel (float, 48 kHz unless told).
inline Bytes ConstantWav(size_t frames, std::vector<float> perChannel, uint32_t rate = 48000) {
  std::vector<float> samples;
  samples.reserve(frames * perChannel.size());
  for (size_t i = 0; i < frames; ++i)
    for (float v : perChannel) samples.push_back(v);
  return MakeWav(samples, static_cast<uint16_t>(perChannel.size()), rate);
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A folder of its own for one test process (tests run in parallel in the
// same working folder), removed when it goes out of scope.
class TempFolder {
 public:
  explicit TempFolder(const std::string& stem) {
    path_ = std::filesystem::current_path() / (stem + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace wavfixture
