// Malformed and hostile files: each is refused with a clear error, read to
// its end without crashing, hanging or allocating from its counts. Inputs the
// fuzzers once failed on belong in this table.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/TextfileFuzzDriver.h"
#include "tests/textfile/TextfileTestUtil.h"

using namespace textfile_test;

namespace {

// Reads every record as property records are read ("Name", then the cell's
// user type, then its values) and returns the first error; the end of the
// file at a header is the regular end.
const TextfileError* FirstError(const std::string& bytes) {
  stream s;
  if (auto e = s.OpenForReadingFromMemory(bytes.data(), bytes.size())) return e;
  // The name and count already read from the header go straight back into Record, so no record is
  // refused for being unexpected and the errors come from the bytes themselves.
  while (!s.IsEndOfFile()) {
    const char* name = s.GetRecordName();
    auto e = s.Record(name, s.GetRecordCount(), [&](int) -> const TextfileError* {
      std::string rowName;
      std::uint32_t type = 0;
      std::int32_t i = 0;
      std::uint32_t u = 0;
      bool b = false;
      float f[3];
      std::string text;
      if (auto e2 = s.ReadField(0, "Name", rowName)) return e2;
      // The cell's type has to be known before its value is read, since it decides which variable,
      // and how many, the next call fills. The order of the calls follows the order of the
      // columns.
      if (auto e2 = s.ReadFieldUserType("Value:?", type)) return e2;
      if (type == TypeId("MODEL") || type == TypeId("STRING")) return s.ReadField(type, "Value:?", text);
      if (type == TypeId("UNSIGNED")) return s.ReadField(type, "Value:?", u);
      if (type == TypeId("BOOL")) return s.ReadField(type, "Value:?", b);
      if (type == TypeId("VECTOR3")) return s.ReadField(type, "Value:?", f[0], f[1], f[2]);
      // INT and every type not named above end here, so a cell whose type does not suit a 32-bit
      // integer has to be refused by ReadField.
      return s.ReadField(type, "Value:?", i);
    });
    // Stops at the first failing record, so the error compared in the table is the earliest one in
    // the bytes.
    if (e) return e;
  }
  return nullptr;
}

// Joins std::string parts rather than one literal, because the binary form contains zero bytes and
// a C string would end at the first of them.
std::string Binary(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) out += p;
  return out;
}
// Keeps the terminating zero, which ends a text in the binary form: Z("P") is two bytes, 'P' and
// 0. Plain literals passed to Binary, such as "LION[", carry no terminator.
std::string Z(const char* s) { return std::string(s, std::strlen(s) + 1); }
std::string B(int byte) { return std::string(1, static_cast<char>(byte)); }
// Copies the four bytes in the machine's own order; on a little-endian machine I32(1) is 01 00 00
// 00.
std::string I32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

}  // namespace

TEST(TextfileMalformed, RefusedWithAClearError) {
  const std::string fx = Fixture("properties.txt");
  // Cuts the fixture `extra` bytes into the marker: upTo("1.5 0 -2.25", 7) ends with "1.5 0 -", in
  // the middle of the third number. The marker must be present, otherwise the cut would land
  // somewhere unrelated, so a changed fixture fails here first.
  auto upTo = [&](const std::string& marker, std::size_t extra = 0) {
    std::size_t at = fx.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    return fx.substr(0, at + extra);
  };
  // The text cases share this type block and column line, so what differs between them is mostly
  // the header or the row under test.
  const std::string types = "< INT:d STRING:s MODEL:s >\n";
  const std::string columns = "{ Name:s Value:? }\n";
  struct Case {
    const char* label;
    std::string bytes;
    // Errors are compared by address, so each case names the exact error object; null means the
    // bytes are read to the regular end.
    const TextfileError* error;
  };
  // Two cases with a count of 2147483647 have rows that take no bytes, one through a type without
  // letters and one without columns. The end of the file would never stop such a loop, so the
  // missing letters or columns must. In the ;MODEL case the empty cell takes "b" as its value, and
  // the next row then finds ;INT where its name should be. The binary indexes 9 and 0 are unknown
  // because one type and no type were declared.
  const std::vector<Case> cases = {
      {"the whole example", fx, nullptr},
      {"truncated mid-row", upTo("1.5 0 -2.25", 7), &err::kEndOfFile},
      {"truncated mid-string", upTo("EntityName", 5), &err::kEndOfFile},
      {"truncated mid-header", upTo("[ Properties : 4 ]", 16), &err::kEndOfFile},
      {"truncated in the column line", upTo("Value:?", 3), &err::kEndOfFile},
      {"truncated mid-tag", upTo(";UNSIGNED", 5), &err::kEndOfFile},
      {"truncated in the type block", upTo("VECTOR3:fff", 9), &err::kEndOfFile},
      {"a comment where a row should be", upTo("  \"ChangeArcPar\"") + "// gone", &err::kEndOfFile},
      {"record name of 300 characters", "[ " + std::string(300, 'n') + " ]\n", &err::kRecordNameTooLong},
      {"column name of 200 characters", "[ P ]\n{ " + std::string(200, 'n') + ":s }\n", &err::kColumnEntry},
      {"user-type name of 40 characters", "< " + std::string(40, 'N') + ":d >\n[ P ]", &err::kUserTypeName},
      {"a number of 300 digits", types + "[ Properties ]\n" + columns + "  \"a\" ;INT " + std::string(300, '7') + "\n",
       &err::kNumeric},
      {"a cell tag of 300 letters", types + "[ Properties ]\n" + columns + "  \"a\" :" + std::string(300, 'd') + " 1\n",
       &err::kNoLetters},
      {"a ;MODEL cell swallows the next row's name",
       types + "[ Properties : 2 ]\n" + columns + "  \"a\" ;MODEL\n  \"b\" ;INT 5\n", &err::kWrongType},
      {"a fixed column where a \"?\" column is expected",
       "[ Properties ]\n{ Name:s Value:f }\n  \"a\" 1.5\n", &err::kWrongType},
      {"a cell of letters outside the eleven", types + "[ Properties ]\n" + columns + "  \"a\" :x 1\n", &err::kNoLetters},
      {"a string for a number", types + "[ Properties ]\n" + columns + "  \"a\" ;INT \"1\"\n", &err::kUnexpectedString},
      {"a number for a string", types + "[ Properties ]\n" + columns + "  5 ;INT 1\n", &err::kWrongType},
      {"a lone slash in a row", types + "[ Properties ]\n" + columns + "  \"a\" / ;INT 1\n", &err::kUnexpectedSlash},
      {"a huge row count over a short file",
       types + "[ Properties : 2147483647 ]\n" + columns + "  \"a\" ;INT 1\n", &err::kEndOfFile},
      {"a row count beyond 32 bits", "[ Properties : 4294967296 ]\n", &err::kHeaderClose},
      {"a counted record without rows", "[ Properties : ? ]\n" + columns + "//--\n[ Next ]\n", &err::kDynamicNoRows},
      {"a letterless user type in a fixed column", "< E: >\n[ P : 2147483647 ]\n{ a;E }\n", &err::kNoLetters},
      {"only a type block opener", "<   ", &err::kEndOfFile},
      {"binary: a column naming an unknown user type",
       Binary({"LION<", Z("VEC"), Z("fff"), "[", Z("P"), I32(1), B(1), "p;", B(9)}), &err::kUnknownUserType},
      {"binary: a cell naming an unknown user type",
       Binary({"LION[", Z("Properties"), I32(1), B(2), "Name:", Z("s"), "Value?", Z("a"), ";", B(0)}),
       &err::kUnknownUserType},
      {"binary: no columns under a huge count", Binary({"LION[", Z("P"), I32(2147483647), B(0)}), &err::kNoColumns},
      {"binary: truncated mid-value", Binary({"LION[", Z("P"), I32(1), B(1), "d:", Z("F"), "abc"}), &err::kEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Takes the log channel for this case, so the messages of expected errors stay out of the test
    // output.
    LogCapture quiet;
    EXPECT_EQ(FirstError(c.bytes), c.error);
    // Feeds the same bytes through the fuzz driver's reading as well. Its result is not compared;
    // what counts is that it comes back.
    textfile_fuzz::ReadEverything(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
  }
}

TEST(TextfileMalformed, LongValuesAndTypesAreReadWhole) {
  // A string far beyond the reader's first arena, and a user type of more
  // than 15 letters used by a column: every value comes back.
  const std::string longText(100000, 'x');
  const std::string letters(20, 'f');
  // One row holds the string and then the numbers 0 to 19, one for each of the twenty letters of
  // BIG, which column v uses.
  std::string text = "< BIG:" + letters + " >\n[ P ]\n{ s:s v;BIG }\n  \"" + longText + "\" ";
  for (int i = 0; i < 20; ++i) text += std::to_string(i) + " ";
  text += "\n";
  stream s;
  ASSERT_EQ(s.OpenForReadingFromMemory(text.data(), text.size()), nullptr);
  // Fields are read here without Record, so ReadLine has to bring the stream to the row first.
  ASSERT_EQ(s.ReadLine(), nullptr);
  std::string value;
  EXPECT_EQ(s.ReadField(0, "s", value), nullptr);
  EXPECT_EQ(value, longText);
  float f[20] = {};
  std::vector<xcore::textfile::ValueRef> refs;
  // Each entry points at its own element of `f`, in order, so the array must stay in place until
  // the values are read.
  for (float& x : f) refs.push_back({xcore::textfile::value_kind::Float, &x, 0});
  EXPECT_EQ(s.ReadFieldValues(0, "v", refs.data(), 20), nullptr);
  // The last of the twenty values shows that nothing past the fifteenth letter was dropped or
  // shifted.
  EXPECT_EQ(f[19], 19.0f);
}

// The committed seed corpus of both fuzz targets passes in the normal suite.
TEST(TextfileMalformed, FuzzSeedCorpusReplays) {
  LogCapture quiet;
  const std::string root = std::string(VELITH_SOURCE_DIR) + "/fuzz/corpus/";
  int files = 0;
  // A missing folder makes the iterator throw, so an absent corpus fails the test instead of
  // counting as empty.
  for (const auto& entry : std::filesystem::directory_iterator(root + "reader")) {
    const std::string bytes = ReadFile(entry.path().string());
    textfile_fuzz::ReadEverything(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++files;
  }
  // All round trips use this one path in a folder emptied at the start of the test, and the seeds
  // run one after another.
  const std::string path = TestFolder() + "/roundtrip.txt";
  for (const auto& entry : std::filesystem::directory_iterator(root + "roundtrip")) {
    const std::string bytes = ReadFile(entry.path().string());
    EXPECT_EQ(textfile_fuzz::RoundTrip(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), path), "")
        << entry.path();
    ++files;
  }
  // Guards against a corpus that is present but nearly empty: both loops would then pass without
  // having tried much. The count covers the two folders together.
  EXPECT_GT(files, 10);
}
