#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A WAV file decoded whole. Samples are interleaved frames of one or two
// channels, kept in the narrowest form the mixer takes directly: unsigned
// 8-bit and signed 16-bit stay as they are, 24-bit PCM and 32-bit float become
// 32-bit float (non-finite float samples are replaced by silence).
struct WavData {
  enum class SampleType { UInt8, Int16, Float32 };

  int channels = 0;
  int sampleRate = 0;
  SampleType type = SampleType::Int16;
  size_t frames = 0;
  std::vector<unsigned char> samples;  // frames * channels * BytesPerSample()

  int BytesPerSample() const;
};

// Why a file could not be decoded.
enum class WavError {
  None,
  NotWave,      // no RIFF/WAVE header
  Truncated,    // a chunk or the header runs past the end of the data
  NoFormat,     // no "fmt " chunk, or one too short to hold a format
  NoData,       // no "data" chunk, or one holding no complete frame
  Unsupported,  // a format, channel count or sample size we do not decode
  Invalid,      // contradictory header fields (block size, sample rate)
  TooLarge,     // more sample data than one mixer buffer can hold
};

// Decodes a WAV image held in memory. Accepts PCM (format 1) of 8, 16 or 24
// bits, IEEE float (format 3) of 32 bits and the extensible form (0xFFFE)
// carrying either, with one or two channels. Chunks may come in any order;
// unknown chunks are skipped. Every size is checked against the bytes present:
// a chunk that claims more bytes than the file holds is reported as truncated,
// never read. A trailing partial frame is dropped. On failure `out` is left
// empty and `message` (when given) says what is wrong.
WavError ReadWav(const unsigned char* data, size_t size, WavData& out, std::string* message = nullptr);
