/*
 * Decodes a WAV image in memory in one pass. It checks the RIFF header, walks the chunks to find
 * the format and the sample bytes, validates the format fields, then fills the output by a
 * straight copy or by converting each sample to float. No state is kept between calls, and every
 * error return goes through one helper that empties the output again. The validation order
 * matters: later arithmetic, such as the division by the block size, relies on the earlier checks.
 */
#include "Platform/Sound/WavReader.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

// 16-bit samples and float bit patterns are copied as they lie in the file.
static_assert(std::endian::native == std::endian::little, "little-endian host expected");

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// The sub-format identifier of the extensible form: the format code in the
// first four bytes, then this fixed tail.
constexpr unsigned char kSubFormatTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                              0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Resets the output, so fields already filled in before a late failure do not reach the caller,
// and hands the error back so that callers can fail in a single return statement.
WavError Fail(WavData& out, std::string* message, WavError error, const std::string& text) {
  out = WavData();
  if (message) *message = text;
  return error;
}

}  // namespace

// Gives the size of a sample as stored after decoding, not as it was in the file: 24-bit input
// takes 3 bytes there but 4 here.
int WavData::BytesPerSample() const {
  switch (type) {
    case SampleType::UInt8: return 1;
    case SampleType::Int16: return 2;
    case SampleType::Float32: return 4;
  }
  return 0;
}

WavError ReadWav(const unsigned char* data, size_t size, WavData& out, std::string* message) {
  out = WavData();
  if (message) message->clear();
  // The null and size tests must come first, because the comparisons read bytes 0 to 11. The RIFF
  // size field in bytes 4 to 7 is not consulted.
  if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
      std::memcmp(data + 8, "WAVE", 4) != 0) {
    if (data != nullptr && size >= 4 && size < 12 && std::memcmp(data, "RIFF", 4) == 0)
      return Fail(out, message, WavError::Truncated, "the RIFF header is cut short");
    return Fail(out, message, WavError::NotWave, "not a RIFF/WAVE file");
  }

  const unsigned char* fmt = nullptr;
  size_t fmtSize = 0;
  const unsigned char* samples = nullptr;
  size_t dataSize = 0;

  // Walk the chunks until both the format and the sample data are known.
  size_t pos = 12;
  // Unsigned subtraction is sound here because pos never exceeds size. The walk ends as soon as
  // both chunks are found, so damage after them goes unnoticed.
  while ((fmt == nullptr || samples == nullptr) && size - pos >= 8) {
    const unsigned char* header = data + pos;
    const size_t chunkSize = U32(header + 4);
    const size_t bodyPos = pos + 8;
    const bool isFmt = std::memcmp(header, "fmt ", 4) == 0;
    const bool isData = std::memcmp(header, "data", 4) == 0;
    // Comparing with the bytes left, instead of adding chunkSize to a position, cannot overflow.
    // This applies to unknown chunks too.
    if (chunkSize > size - bodyPos) {
      char id[5] = {0, 0, 0, 0, 0};
      for (int i = 0; i < 4; ++i) {
        // Unprintable identifier bytes become '?' to keep the message readable.
        const unsigned char c = header[i];
        id[i] = (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
      }
      return Fail(out, message, WavError::Truncated,
                  std::string("chunk \"") + id + "\" claims " + std::to_string(chunkSize) +
                      " bytes but only " + std::to_string(size - bodyPos) + " remain");
    }
    // The first chunk of each kind wins; a duplicate is skipped like an unknown one.
    if (isFmt && fmt == nullptr) {
      fmt = data + bodyPos;
      fmtSize = chunkSize;
    } else if (isData && samples == nullptr) {
      samples = data + bodyPos;
      dataSize = chunkSize;
    }
    // Chunk bodies are padded to an even length; a missing final pad byte is
    // tolerated.
    const size_t advance = chunkSize + (chunkSize & 1u);
    // Keeps pos below size for the loop condition. A last body of 5 bytes without its pad gives an
    // advance of 6 with 5 left, and the walk ends normally.
    if (advance >= size - bodyPos) break;
    pos = bodyPos + advance;
  }
  if (fmt == nullptr) return Fail(out, message, WavError::NoFormat, "no \"fmt \" chunk");
  if (fmtSize < 16)
    return Fail(out, message, WavError::NoFormat,
                "the \"fmt \" chunk holds " + std::to_string(fmtSize) + " bytes, fewer than 16");

  uint16_t format = U16(fmt);
  const uint16_t channels = U16(fmt + 2);
  const uint32_t sampleRate = U32(fmt + 4);
  const uint16_t blockAlign = U16(fmt + 12);
  const uint16_t bits = U16(fmt + 14);
  if (format == kFormatExtensible) {
    // The sub-format occupies bytes 24 to 39, hence the minimum of 40: 16 basic bytes, a 2-byte
    // extension length and 22 extension bytes.
    if (fmtSize < 40 || U16(fmt + 16) < 22)
      return Fail(out, message, WavError::NoFormat, "the extensible format block is cut short");
    const unsigned char* guid = fmt + 24;
    // Only the low 16 bits are taken as the format code, so the upper half must be zero.
    if (std::memcmp(guid + 4, kSubFormatTail, sizeof kSubFormatTail) != 0 || U16(guid + 2) != 0)
      return Fail(out, message, WavError::Unsupported, "unknown extensible sub-format");
    format = U16(guid);
  }

  WavData::SampleType type;
  if (format == kFormatPcm) {
    if (bits == 8) type = WavData::SampleType::UInt8;
    else if (bits == 16) type = WavData::SampleType::Int16;
    else if (bits == 24) type = WavData::SampleType::Float32;
    else
      return Fail(out, message, WavError::Unsupported,
                  std::to_string(bits) + "-bit PCM is not supported (8, 16 or 24 bits)");
  } else if (format == kFormatFloat) {
    if (bits != 32)
      return Fail(out, message, WavError::Unsupported,
                  std::to_string(bits) + "-bit float is not supported (32 bits)");
    type = WavData::SampleType::Float32;
  } else {
    return Fail(out, message, WavError::Unsupported,
                "format code " + std::to_string(format) + " is not supported (PCM or float)");
  }
  if (channels != 1 && channels != 2)
    return Fail(out, message, WavError::Unsupported,
                std::to_string(channels) + " channels are not supported (mono or stereo)");
  if (sampleRate == 0 || sampleRate > 1000000)
    return Fail(out, message, WavError::Invalid, "sample rate " + std::to_string(sampleRate) + " Hz");
  const size_t bytesIn = bits / 8u;
  // Channels and bits are already validated, so passing this test also means blockAlign is not
  // zero when it divides below. Stereo 16-bit needs 2 * 2 = 4.
  if (blockAlign != channels * bytesIn)
    return Fail(out, message, WavError::Invalid,
                "block size " + std::to_string(blockAlign) + " does not match " +
                    std::to_string(channels) + " channels of " + std::to_string(bits) + " bits");

  if (samples == nullptr) return Fail(out, message, WavError::NoData, "no \"data\" chunk");
  // Integer division drops a partial frame: 10 bytes in blocks of 4 give 2 frames.
  const size_t frames = dataSize / blockAlign;
  if (frames == 0) return Fail(out, message, WavError::NoData, "the \"data\" chunk holds no sample frame");

  out.channels = channels;
  out.sampleRate = static_cast<int>(sampleRate);
  out.type = type;
  const size_t count = frames * channels;
  // Depends on out.type having been set just above.
  const size_t bytesOut = static_cast<size_t>(out.BytesPerSample());
  // Dividing the limit avoids overflow in count * bytesOut. The output size is tested because
  // 24-bit data grows by a third.
  if (count > static_cast<size_t>(INT_MAX) / bytesOut)
    return Fail(out, message, WavError::TooLarge, "too much sample data for one sound");
  out.frames = frames;
  out.samples.resize(count * bytesOut);

  if (format == kFormatPcm && bits != 24) {
    // 8-bit unsigned and 16-bit little-endian signed are stored as they are.
    std::memcpy(out.samples.data(), samples, count * bytesIn);
    return WavError::None;
  }
  // Only 24-bit PCM and 32-bit float get here, both stored as 4-byte floats.
  float* dst = reinterpret_cast<float*>(out.samples.data());
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* src = samples + i * bytesIn;
    float value;
    if (bits == 24) {
      // Sign-extend the 24-bit value held in the top of a 32-bit word.
      const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(src[0]) << 8 |
                                             static_cast<uint32_t>(src[1]) << 16 |
                                             static_cast<uint32_t>(src[2]) << 24) >>
                        8;
      // Dividing by 2^23 maps the range to -1.0 up to just below 1.0: bytes 00 00 40 give 4194304,
      // which becomes 0.5.
      value = static_cast<float>(v) / 8388608.0f;
    } else {
      const uint32_t u = U32(src);
      std::memcpy(&value, &u, sizeof value);
      if (!std::isfinite(value)) value = 0.0f;
    }
    dst[i] = value;
  }
  return WavError::None;
}
