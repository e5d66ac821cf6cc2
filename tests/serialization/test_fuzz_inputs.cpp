// The fuzz targets' drivers in the normal suite: every committed seed of the
// asset readers and of the serializer, each cut short at many points, and the
// table of inputs that once made a reader fail (add every input a fuzz run
// finds to the table of its reader).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/AssetReaderFuzzDriver.h"
#include "fuzz/SerializerFuzzDriver.h"
#include "tests/support/SerializerFixture.h"

namespace {

namespace fs = std::filesystem;

// Reads every file of one corpus folder in the source tree. Directory order is unspecified, so the
// paths are sorted to keep the replay order the same from run to run.
std::vector<std::string> Seeds(const std::string& corpus) {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(std::string(VELITH_SOURCE_DIR) + "/fuzz/corpus/" + corpus)) {
    paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> out;
  for (const fs::path& p : paths) out.push_back(sertest::ReadFile(p.string()));
  return out;
}

// Only a view of the string's bytes: the string must outlive the call that reads them.
const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// The seed, then the seed cut short at `cuts` points spread over its length.
template <typename Reader>
void ReplayWithCuts(const std::vector<std::string>& seeds, int cuts, Reader&& read) {
  for (const std::string& seed : seeds) {
    read(Bytes(seed), seed.size());
    // With 64 cuts a seed of 640 bytes is read at lengths 0, 10, 20 and so on up to 630, so the
    // first cut is an empty input. Multiplying before dividing lets seeds shorter than the number
    // of cuts work too; they just repeat some lengths.
    for (int i = 0; i < cuts; ++i) read(Bytes(seed), seed.size() * static_cast<std::size_t>(i) / cuts);
  }
}

struct Malformed {
  const char* label;
  std::string bytes;
};

// Nothing is checked about what the readers return. The test passes when every call comes back, so
// a crash or a sanitizer report is what makes it fail.
TEST(FuzzInputs, AssetReadersTakeTheirSeedsAndMalformedFiles) {
  using Reader = void (*)(const std::uint8_t*, std::size_t);
  struct Target {
    const char* corpus;
    Reader read;
    std::vector<Malformed> malformed;
  };
  // The magic and a header of 124 bytes, 128 in all, with no pixel data behind it.
  const std::string dds = "DDS " + std::string(124, '\0');
  const Target targets[] = {
      {"dds", asset_fuzz::Dds,
       {{"magic only", "DDS "},
        {"header of zeros", dds},
        {"huge mip count", [&] {
           std::string s = dds + std::string(64, '\x7f');
           // Offsets count from the header, hence the 4 for the magic. The result is a 4 by 4 DXT1
           // image that claims 65535 mip levels, where its size allows three and only 64 bytes of
           // data follow.
           s[4 + 8] = 4, s[4 + 12] = 4, s[4 + 16] = 8, s[4 + 24] = '\xff', s[4 + 25] = '\xff';
           s.replace(4 + 80, 4, "DXT1");
           return s;
         }()}}},
      {"model", asset_fuzz::Model, {{"flag only", std::string(1, '\0')}, {"animated flag only", "\x01"}}},
      {"wav", asset_fuzz::Wav, {{"RIFF only", "RIFF"}, {"chunk past the end", std::string("RIFF\xff\xff\xff\x7fWAVEfmt \xff\xff\xff\x7f", 20)}}},
      {"cursor", asset_fuzz::Cursor, {{"empty", ""}, {"header only", std::string("\0\0\x02\0\x01\0", 6)}}},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.corpus);
    const std::vector<std::string> seeds = Seeds(t.corpus);
    // An empty corpus would otherwise pass without reading a thing.
    ASSERT_FALSE(seeds.empty());
    ReplayWithCuts(seeds, 64, t.read);
    for (const Malformed& m : t.malformed) {
      SCOPED_TRACE(m.label);
      t.read(Bytes(m.bytes), m.bytes.size());
    }
  }
}

TEST(FuzzInputs, TheSerializerTakesItsSeedsAndMalformedFiles) {
  // One world serves every read of this test, so each input also meets whatever the one before it
  // left behind.
  serializer_fuzz::World world(std::string(VELITH_BINARY_DIR) + "/tests/serialization/tmp_fuzz_inputs");
  const std::vector<std::string> seeds = Seeds("serializer");
  ASSERT_GE(seeds.size(), 6u);
  ReplayWithCuts(seeds, 16, [&](const std::uint8_t* data, std::size_t size) { world.Read(data, size); });
  const std::string types = sertest::kTypes;
  // The byte in front of the text differs with the kind of file: 0 for the levels, 3 for the
  // navigation mesh, 4 for the state machine. The counts are the largest 32-bit int and a negative
  // number, neither backed by elements.
  const Malformed malformed[] = {
      {"a level of one byte", std::string(1, '\0')},
      {"rows before the first entity",
       std::string(1, '\0') + types + sertest::Record({"\"c_Lua/x\" ;DOUBLE 1", "\"EntityID\" ;UNSIGNED #0"})},
      {"a script row naming a path through a number",
       std::string(1, '\0') + types +
           sertest::Record({"\"EntityID\" ;UNSIGNED #0", "\"c_Lua/ComponentID\" ;UNSIGNED #3",
                            "\"c_Lua/mLuaFilePath\" ;STRING \"Assets/Lua/fuzz.lua\"", "\"c_Lua/x/y/z\" ;DOUBLE 1"})},
      {"a navigation mesh with a huge count", std::string(1, '\x03') + types +
                                                  sertest::Record({"\"NavMesh/InputPoints[]\" ;INT 2147483647"})},
      {"a state machine with a negative count",
       std::string(1, '\x04') + types + sertest::Record({"\"StateMachine/List of states[]\" ;INT -5"})},
  };
  for (const Malformed& m : malformed) {
    SCOPED_TRACE(m.label);
    world.Read(Bytes(m.bytes), m.bytes.size());
  }
}

}  // namespace
