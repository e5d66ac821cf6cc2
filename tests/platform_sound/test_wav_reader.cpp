/*
 * Builds WAV images in memory and checks what ReadWav makes of them: the sample type and bytes it
 * stores, or the error it returns. The fixture helpers assemble the bytes, Chunks and Riff join
 * them into an image, and Decode hands that to the reader. The first tests cover accepted formats
 * and chunk layouts, the later ones bad, cut and corrupted images. A read that fails must leave
 * the WavData without samples, and no state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Sound/WavReader.h"
#include "tests/support/WavFixture.h"

using namespace wavfixture;

namespace {

// Decodes from a heap block of exactly the image's size, so that any read past
// the end is caught by AddressSanitizer.
WavError Decode(const Bytes& image, WavData& out, std::string* message = nullptr) {
  // For an empty image data() may be null, which memcpy must not be given even for zero bytes, so
  // the copy is skipped. The reader still gets a real pointer with size 0.
  std::unique_ptr<unsigned char[]> exact(new unsigned char[image.size() + (image.empty() ? 1 : 0)]);
  if (!image.empty()) std::memcpy(exact.get(), image.data(), image.size());
  return ReadWav(exact.get(), image.size(), out, message);
}

// Call this on Float32 data: the copy length is frames * channels * 4 bytes, which would run past
// the end of 8-bit or 16-bit samples. Copying also avoids reading a byte buffer through a float
// pointer.
std::vector<float> Floats(const WavData& wav) {
  std::vector<float> v(wav.frames * static_cast<size_t>(wav.channels));
  std::memcpy(v.data(), wav.samples.data(), v.size() * sizeof(float));
  return v;
}

// Keeps the list order, which lets a test put data before its format. The result has no RIFF
// header until Riff wraps it.
Bytes Chunks(std::initializer_list<std::pair<const char*, Bytes>> list) {
  Bytes out;
  for (const auto& [tag, body] : list) PutChunk(out, tag, body);
  return out;
}

}  // namespace

TEST(WavReader, KeepsEightAndSixteenBitSamplesAsStored) {
  struct Case {
    uint16_t bits;
    uint16_t channels;
    bool extensible;
    WavData::SampleType type;
  };
  const Case cases[] = {
      {8, 1, false, WavData::SampleType::UInt8},
      {8, 2, false, WavData::SampleType::UInt8},
      {16, 1, false, WavData::SampleType::Int16},
      {16, 2, false, WavData::SampleType::Int16},
      {16, 2, true, WavData::SampleType::Int16},
  };
  // Six values divide evenly into both layouts, giving 6 mono frames or 3 stereo frames.
  const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
  for (const Case& c : cases) {
    SCOPED_TRACE("bits " + std::to_string(c.bits) + " channels " + std::to_string(c.channels) +
                 (c.extensible ? " extensible" : ""));
    WavData wav;
    ASSERT_EQ(Decode(MakeWav(samples, c.channels, 22050, 1, c.bits, c.extensible), wav), WavError::None);
    EXPECT_EQ(wav.type, c.type);
    EXPECT_EQ(wav.channels, c.channels);
    EXPECT_EQ(wav.sampleRate, 22050);
    EXPECT_EQ(wav.frames, samples.size() / c.channels);
    EXPECT_EQ(wav.samples, EncodeSamples(samples, 1, c.bits));
  }
}

TEST(WavReader, ConvertsTwentyFourBitAndFloatToFloat) {
  // 24-bit extremes and the smallest steps either side of zero.
  Bytes raw24 = {0x00, 0x00, 0x00, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80,
                 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x40};
  for (bool extensible : {false, true}) {
    WavData wav;
    // 18 bytes at 3 per sample and 2 channels make the 3 frames expected below.
    ASSERT_EQ(Decode(Riff(Chunks({{"fmt ", FormatBody(1, 2, 44100, 24, extensible)}, {"data", raw24}})), wav),
              WavError::None);
    EXPECT_EQ(wav.type, WavData::SampleType::Float32);
    EXPECT_EQ(wav.frames, 3u);
    // Each little-endian value is divided by 2^23: 00 00 40 is 0x400000, or 4194304 / 8388608 =
    // 0.5. A float holds every 24-bit result exactly, so plain equality is enough.
    const std::vector<float> expected = {0.0f,         8388607.0f / 8388608.0f, -1.0f,
                                         1 / 8388608.0f, -1 / 8388608.0f,       0.5f};
    EXPECT_EQ(Floats(wav), expected);
  }

  // Float samples pass unchanged; values that are not finite become silence.
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> floats = {0.75f, -0.125f, std::nanf(""), inf, -inf, 2.0f};
  for (bool extensible : {false, true}) {
    WavData wav;
    ASSERT_EQ(Decode(MakeWav(floats, 1, 48000, 3, 32, extensible), wav), WavError::None);
    EXPECT_EQ(wav.type, WavData::SampleType::Float32);
    // 2.0 lies outside the nominal range and must not be clamped. A NaN left in place would fail
    // here, since it never equals anything.
    EXPECT_EQ(Floats(wav), (std::vector<float>{0.75f, -0.125f, 0.0f, 0.0f, 0.0f, 2.0f}));
  }
}

TEST(WavReader, FindsChunksInAnyOrderAndDropsAPartialFrame) {
  const Bytes data16 = EncodeSamples({0.5f, -0.5f, 0.25f, -0.25f}, 1, 16);
  Bytes tail = data16;
  tail.push_back(0x11);  // half of a 16-bit sample: not a whole frame
  const Bytes odd = {'a', 'b', 'c'};
  // Data precedes the format, so its frames can't be counted until the later chunk is found. The 9
  // data bytes hold two 4-byte frames, and the ninth byte is dropped.
  const Bytes image = Riff(Chunks({{"LIST", odd}, {"data", tail}, {"junk", {}}, {"fmt ", FormatBody(1, 2, 8000, 16)}}));
  WavData wav;
  std::string message;
  ASSERT_EQ(Decode(image, wav, &message), WavError::None) << message;
  EXPECT_EQ(wav.frames, 2u);
  EXPECT_EQ(wav.samples, data16);

  // A missing pad byte after an odd-sized final chunk is tolerated.
  Bytes unpadded = Riff(Chunks({{"fmt ", FormatBody(1, 1, 8000, 8)}}));
  // Written by hand so that the image ends right after the third data byte.
  PutTag(unpadded, "data");
  Put32(unpadded, 3);
  unpadded.insert(unpadded.end(), {0x80, 0x90, 0xA0});
  ASSERT_EQ(Decode(unpadded, wav), WavError::None);
  EXPECT_EQ(wav.frames, 3u);
}

TEST(WavReader, RefusesBadFilesWithAReason) {
  const Bytes fmtOk = FormatBody(1, 1, 8000, 16);
  const Bytes dataOk = EncodeSamples({0.1f, 0.2f}, 1, 16);
  auto withFormat = [&](Bytes fmt) { return Riff(Chunks({{"fmt ", fmt}, {"data", dataOk}})); };
  // Overwrites one little-endian 16-bit field of the format body: offset 0 is the format tag, 12
  // the block size, 14 the bits per sample.
  auto patched = [&](size_t offset, uint16_t value) {
    Bytes fmt = fmtOk;
    fmt[offset] = static_cast<unsigned char>(value & 0xFF);
    fmt[offset + 1] = static_cast<unsigned char>(value >> 8);
    return withFormat(fmt);
  };
  // The chunk header promises 1000 bytes but 4 follow.
  Bytes dataTooLong = Riff(Chunks({{"fmt ", fmtOk}}));
  PutTag(dataTooLong, "data");
  Put32(dataTooLong, 1000);
  dataTooLong.insert(dataTooLong.end(), dataOk.begin(), dataOk.end());
  Bytes fmtTooLong = Riff({});
  PutTag(fmtTooLong, "fmt ");
  Put32(fmtTooLong, 400);
  fmtTooLong.insert(fmtTooLong.end(), fmtOk.begin(), fmtOk.end());
  Bytes badGuid = FormatBody(1, 1, 8000, 16, true);
  // The sub-format GUID starts at byte 24 with the format code. Byte 30 lies beyond that code, so
  // it still says PCM and the rest of the GUID has to be compared to refuse it.
  badGuid[30] = 0x77;
  Bytes shortExtension = FormatBody(1, 1, 8000, 16, true);
  // Cuts the 40-byte body inside the GUID.
  shortExtension.resize(30);
  const std::string text = "This is a README, not a sound.\n";

  struct Case {
    const char* name;
    Bytes image;
    WavError expected;
  };
  // The expected codes also fix which problem is reported: a block size of 4 is Invalid because
  // 16-bit mono needs 2, and one data byte is NoData because it fills no frame.
  const Case cases[] = {
      {"empty file", {}, WavError::NotWave},
      {"text file", Bytes(text.begin(), text.end()), WavError::NotWave},
      {"RIFF tag only", {'R', 'I', 'F', 'F'}, WavError::Truncated},
      {"RIFF but not WAVE", [] { Bytes b = Riff({}); b[8] = 'A'; return b; }(), WavError::NotWave},
      {"header only", Riff({}), WavError::NoFormat},
      {"data without format", Riff(Chunks({{"data", dataOk}})), WavError::NoFormat},
      {"format without data", Riff(Chunks({{"fmt ", fmtOk}})), WavError::NoData},
      {"format chunk too short", withFormat(Bytes(fmtOk.begin(), fmtOk.begin() + 14)), WavError::NoFormat},
      {"ADPCM", patched(0, 2), WavError::Unsupported},
      {"12-bit PCM", patched(14, 12), WavError::Unsupported},
      {"32-bit PCM", withFormat(FormatBody(1, 1, 8000, 32)), WavError::Unsupported},
      {"64-bit float", withFormat(FormatBody(3, 1, 8000, 64)), WavError::Unsupported},
      {"no channels", withFormat(FormatBody(1, 0, 8000, 16)), WavError::Unsupported},
      {"six channels", withFormat(FormatBody(1, 6, 8000, 16)), WavError::Unsupported},
      {"sample rate zero", withFormat(FormatBody(1, 1, 0, 16)), WavError::Invalid},
      {"block size wrong", patched(12, 4), WavError::Invalid},
      {"data longer than the file", dataTooLong, WavError::Truncated},
      {"format longer than the file", fmtTooLong, WavError::Truncated},
      {"no whole frame", Riff(Chunks({{"fmt ", fmtOk}, {"data", {0x01}}})), WavError::NoData},
      {"unknown extensible sub-format", withFormat(badGuid), WavError::Unsupported},
      {"extension cut short", withFormat(shortExtension), WavError::NoFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WavData wav;
    std::string message;
    EXPECT_EQ(Decode(c.image, wav, &message), c.expected);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(wav.frames, 0u);
    EXPECT_TRUE(wav.samples.empty());
  }
  WavData wav;
  // Calls ReadWav directly because Decode always passes a real buffer.
  EXPECT_EQ(ReadWav(nullptr, 10, wav), WavError::NotWave);
}

TEST(WavReader, EveryTruncationFailsCleanly) {
  std::vector<float> samples;
  for (int i = 0; i < 64; ++i) samples.push_back(std::sin(i * 0.3f) * 0.5f);
  // The data is 64 * 3 = 192 bytes, an even size with no pad byte. With an odd size, losing just
  // the pad would still decode and break the loop's expectation.
  const Bytes full = MakeWav(samples, 2, 48000, 1, 24);
  WavData wav;
  ASSERT_EQ(Decode(full, wav), WavError::None);
  for (size_t size = 0; size < full.size(); ++size) {
    SCOPED_TRACE("first " + std::to_string(size) + " bytes");
    const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_NE(Decode(prefix, wav), WavError::None);
    // wav still holds the full decode when the loop starts, so the first pass also shows that a
    // failure clears old samples.
    EXPECT_TRUE(wav.samples.empty());
  }
}

TEST(WavReader, CorruptHeadersNeverReadOutOfBounds) {
  Bytes chunks;
  PutChunk(chunks, "LIST", {'x', 'y', 'z', 'w', 'v'});
  PutChunk(chunks, "fmt ", FormatBody(1, 2, 48000, 16, true));
  PutChunk(chunks, "data", EncodeSamples({0.1f, 0.2f, 0.3f, 0.4f}, 1, 16));
  const Bytes good = Riff(chunks);
  // Leaves out the 8 sample bytes at the end, where any value is valid audio.
  const size_t headerBytes = good.size() - 8;
  int decoded = 0;
  for (size_t at = 0; at < headerBytes; ++at) {
    for (unsigned char value : {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF}) {
      Bytes bad = good;
      bad[at] = value;
      WavData wav;
      const WavError result = Decode(bad, wav);
      // Either outcome is accepted, but it must be consistent: the unmodified image would give 2
      // frames * 2 channels * 2 bytes = 8 bytes.
      if (result == WavError::None) {
        ++decoded;
        ASSERT_GT(wav.frames, 0u);
        ASSERT_EQ(wav.samples.size(), wav.frames * static_cast<size_t>(wav.channels) *
                                          static_cast<size_t>(wav.BytesPerSample()));
      } else {
        ASSERT_TRUE(wav.samples.empty());
      }
    }
  }
  EXPECT_GT(decoded, 0);  // bytes that do not matter (the LIST body) still decode
}
