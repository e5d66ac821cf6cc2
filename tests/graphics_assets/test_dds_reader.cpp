/*
 * Feeds DDS files built in memory by EncodeSolidDds to ParseDds and checks the error, the format
 * and the list of mip levels that come back. Most tests fill a DdsImageDescription, encode it and
 * parse the bytes through one helper; the error cases damage a good file at known header offsets
 * or cut it short. Level sizes are worked out by hand from 4 x 4 texel blocks, so the expected
 * numbers do not depend on the reader's own arithmetic. The tests share no state.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "Engine/Graphics/DdsReader.h"
#include "tests/support/AssetFiles.h"
#include "tools/AssetTools/DdsEncoder.h"

namespace {

constexpr uint32_t kMax = 16384;

// The bytes handed to ParseDds live only until this returns, so the tests read sizes, offsets and
// header fields from the image and no pixel data.
DdsError Parse(const std::string& file, int kind, DdsImage& image) {
  const std::vector<uint8_t> copy = Prefix(file, file.size());
  return ParseDds(copy.data(), copy.size(), kind, kMax, image);
}

std::vector<uint64_t> Sizes(const std::vector<DdsLevel>& levels) {
  std::vector<uint64_t> sizes;
  for (const DdsLevel& l : levels) sizes.push_back(l.size);
  return sizes;
}

// Overwrites four bytes in place in the host's byte order; offset + 4 must not pass the end of the
// string.
void PutU32(std::string& file, size_t offset, uint32_t v) { std::memcpy(&file[offset], &v, 4); }

}  // namespace

TEST(DdsFormat, InternalFormatByFourCCAndKind) {
  struct Case {
    uint32_t fourCC;
    int kind;
    uint32_t internalFormat;
    uint32_t blockSize;
    uint32_t factor;
  };
  // Kind 0 expects another internal format than kinds 1 and 2, which share one; block size and
  // factor depend on the FourCC alone.
  const Case cases[] = {
      {kFourCCDXT1, 0, 0x8C4D, 8, 2},  {kFourCCDXT1, 1, 0x83F1, 8, 2},  {kFourCCDXT1, 2, 0x83F1, 8, 2},
      {kFourCCDXT3, 0, 0x8C4E, 16, 4}, {kFourCCDXT3, 1, 0x83F2, 16, 4}, {kFourCCDXT3, 2, 0x83F2, 16, 4},
      {kFourCCDXT5, 0, 0x8C4F, 16, 4}, {kFourCCDXT5, 1, 0x83F3, 16, 4}, {kFourCCDXT5, 2, 0x83F3, 16, 4},
  };
  for (const Case& c : cases) {
    DdsImageDescription spec;
    spec.fourCC = c.fourCC;
    spec.width = spec.height = 8;
    DdsImage image;
    ASSERT_EQ(Parse(EncodeSolidDds(spec), c.kind, image), DdsError::None);
    EXPECT_EQ(image.format.internalFormat, c.internalFormat) << c.fourCC << " kind " << c.kind;
    EXPECT_EQ(image.format.blockSize, c.blockSize);
    EXPECT_EQ(image.format.sizeFactor, c.factor);
    ASSERT_EQ(image.levels.size(), 1u);
    // 8 x 8 texels make 2 x 2 blocks, hence four blocks: 32 bytes for DXT1, 64 for the others.
    EXPECT_EQ(image.levels[0].size, 4u * c.blockSize);
  }
}

TEST(DdsLevels, SquareDxt5ChainOfNine) {
  DdsImageDescription spec;
  spec.fourCC = kFourCCDXT5;
  spec.width = spec.height = 256;
  spec.mipMapCount = 9;
  DdsImage image;
  ASSERT_EQ(Parse(EncodeSolidDds(spec), 0, image), DdsError::None);
  EXPECT_EQ(image.fields.linearSize, 65536u);
  // 256 x 256 is 64 x 64 blocks of 16 bytes, 65536. Below 4 x 4 a level still takes a whole block,
  // so the last three are 16 bytes each.
  EXPECT_EQ(Sizes(image.levels), (std::vector<uint64_t>{65536, 16384, 4096, 1024, 256, 64, 16, 16, 16}));
  // The header asks for 4 x linear size; the file holds the chain only.
  EXPECT_EQ(image.dataSize, 65536u + 16384 + 4096 + 1024 + 256 + 64 + 48);

  // Padded to 4 x linear size, exactly that much is taken.
  std::string padded = EncodeSolidDds(spec);
  // The extra 100 bytes make the file longer than the request, so the limit seen below is 262144
  // and not the end of the file.
  padded.resize(kDdsDataOffset + 4 * 65536 + 100, '\0');
  ASSERT_EQ(Parse(padded, 0, image), DdsError::None);
  EXPECT_EQ(image.dataSize, 4u * 65536);
  EXPECT_EQ(image.levels.size(), 9u);
}

TEST(DdsLevels, NonSquareChainGoesOnWithZeroHeight) {
  DdsImageDescription spec;
  spec.width = 256;
  spec.height = 64;
  spec.mipMapCount = 9;
  DdsImage image;
  ASSERT_EQ(Parse(EncodeSolidDds(spec), 1, image), DdsError::None);
  ASSERT_EQ(image.levels.size(), 9u);
  const uint32_t widths[9] = {256, 128, 64, 32, 16, 8, 4, 2, 1};
  const uint32_t heights[9] = {64, 32, 16, 8, 4, 2, 1, 0, 0};
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(image.levels[i].width, widths[i]);
    EXPECT_EQ(image.levels[i].height, heights[i]);
  }
  // 256 x 64 is 64 x 16 blocks of 8 bytes, 8192. A 4 x 1 level rounds up to one block, while a
  // height of 0 gives no blocks and so 0 bytes.
  EXPECT_EQ(Sizes(image.levels), (std::vector<uint64_t>{8192, 2048, 512, 128, 32, 16, 8, 0, 0}));
  // The chain ends when both sizes reach 0, whatever the count says.
  EXPECT_EQ(DdsLevelChain(4, 1, 0xFFFFFFFFu, 8).size(), 3u);
}

TEST(DdsLevels, MipCountZeroAndOne) {
  DdsImageDescription spec;
  spec.width = spec.height = 8;
  spec.mipMapCount = 0;
  DdsImage image;
  ASSERT_EQ(Parse(EncodeSolidDds(spec), 0, image), DdsError::None);
  // A count of 0 is no error, so users of the image must cope with an empty level list.
  EXPECT_TRUE(image.levels.empty());

  // Count 1 takes exactly the linear size, though the file holds more.
  spec.mipMapCount = 1;
  spec.levelsWritten = 1;
  std::string file = EncodeSolidDds(spec);
  // DXT1 has factor 2, which would ask for 64 bytes here. The added bytes make them available, so
  // a result of 32 shows that the factor is left out for a single level.
  file.append(64, '\0');
  ASSERT_EQ(Parse(file, 0, image), DdsError::None);
  EXPECT_EQ(image.dataSize, 32u);
  EXPECT_EQ(image.levels.size(), 1u);
}

TEST(DdsErrors, RejectedFiles) {
  DdsImageDescription good;
  good.width = good.height = 8;
  good.mipMapCount = 2;
  const std::string valid = EncodeSolidDds(good);

  struct Case {
    const char* what;
    std::string file;
    int kind;
    DdsError error;
  };
  std::vector<Case> cases;
  {
    std::string f = valid;
    f[3] = 'X';
    cases.push_back({"bad magic", f, 0, DdsError::NotDds});
  }
  cases.push_back({"three bytes", valid.substr(0, 3), 0, DdsError::NotDds});
  cases.push_back({"empty", std::string(), 0, DdsError::NotDds});
  // 100 bytes include the magic but not the whole header, which separates this error from NotDds.
  cases.push_back({"header cut", valid.substr(0, 100), 0, DdsError::TruncatedHeader});
  for (int kind = 0; kind < 3; ++kind) {
    std::string f = valid;
    // The 4 skips the magic; the second number is the field's offset inside the header: 80 for the
    // FourCC, 12 for the width, 8 for the height.
    PutU32(f, 4 + 80, 0x31495441);  // "ATI1"
    cases.push_back({"unknown FourCC", f, kind, DdsError::UnknownFormat});
  }
  {
    std::string f = valid;
    PutU32(f, 4 + 12, 0);
    cases.push_back({"width 0", f, 0, DdsError::BadSize});
    // Starts again from the good file, so that each case carries one damage only.
    f = valid;
    PutU32(f, 4 + 8, 0);
    cases.push_back({"height 0", f, 0, DdsError::BadSize});
    f = valid;
    PutU32(f, 4 + 12, kMax + 1);
    cases.push_back({"too wide", f, 0, DdsError::BadSize});
  }
  {
    // Linear size 8 for an 8 x 8 DXT1 level of 32 bytes, one level.
    DdsImageDescription s = good;
    s.mipMapCount = 1;
    // The file holds the whole level, but at count 1 only these 8 bytes are requested, and no
    // level of 32 fits in them.
    s.linearSize = 8;
    cases.push_back({"short linear size", EncodeSolidDds(s), 0, DdsError::TruncatedData});
  }
  for (const Case& c : cases) {
    DdsImage image;
    EXPECT_EQ(Parse(c.file, c.kind, image), c.error) << c.what;
    EXPECT_TRUE(image.levels.empty()) << c.what;
  }
}

TEST(DdsErrors, LinearSizeProductIsNotCutTo32Bits) {
  // 0x40000001 x 4 is 4 in 32 bits, which would reject the file; in 64 bits
  // the request is capped by the file and every level that is there is used.
  DdsImageDescription spec;
  spec.fourCC = kFourCCDXT5;
  spec.width = spec.height = 16;
  spec.mipMapCount = 5;
  spec.linearSize = 0x40000001u;
  DdsImage image;
  ASSERT_EQ(Parse(EncodeSolidDds(spec), 0, image), DdsError::None);
  EXPECT_EQ(image.levels.size(), 5u);
  // 16 x 16 is 4 x 4 blocks of 16 bytes, 256; the levels of 4, 2 and 1 texels take one block each.
  EXPECT_EQ(image.dataSize, 256u + 64 + 16 + 16 + 16);
}

TEST(DdsErrors, EveryTruncationYieldsExactlyTheLevelsThatFit) {
  DdsImageDescription spec;
  spec.width = spec.height = 8;
  spec.mipMapCount = 4;  // levels of 32, 8, 8, 8 bytes
  spec.linearSize = 32;
  const std::string file = EncodeSolidDds(spec);
  ASSERT_EQ(file.size(), kDdsDataOffset + 56);
  // End of each level, counted from the start of the data. With 47 data bytes, 32 and 40 fit but
  // 48 does not, so two levels are expected.
  const size_t ends[4] = {32, 40, 48, 56};
  for (size_t n = 0; n < file.size(); ++n) {
    const std::vector<uint8_t> cut = Prefix(file, n);
    DdsImage image;
    const DdsError error = ParseDds(cut.data(), cut.size(), 0, kMax, image);
    if (n < 4) {
      EXPECT_EQ(error, DdsError::NotDds) << n;
    } else if (n < kDdsDataOffset) {
      EXPECT_EQ(error, DdsError::TruncatedHeader) << n;
    } else {
      const size_t data = n - kDdsDataOffset;
      size_t fit = 0;
      while (fit < 4 && ends[fit] <= data) ++fit;
      // Only a file without one whole level fails; a later cut just shortens the list.
      if (fit == 0) {
        EXPECT_EQ(error, DdsError::TruncatedData) << n;
      } else {
        EXPECT_EQ(error, DdsError::None) << n;
        EXPECT_EQ(image.levels.size(), fit) << n;
      }
    }
    // Holds for each cut, failed parses included: no level may reach past the n bytes that were
    // given.
    for (const DdsLevel& level : image.levels) EXPECT_LE(kDdsDataOffset + level.offset + level.size, n);
  }
}

TEST(DdsErrors, MessagesNameTheFile) {
  EXPECT_EQ(DdsErrorMessage(DdsError::NotDds, "a b.dds"), "File is not a DDS file: a b.dds");
  for (DdsError e : {DdsError::TruncatedHeader, DdsError::UnknownFormat, DdsError::BadSize, DdsError::TruncatedData}) {
    // The %s in the name must come out as it went in, so the name may not be used as a format
    // string.
    EXPECT_NE(DdsErrorMessage(e, "x%s.dds").find("x%s.dds"), std::string::npos);
  }
}
