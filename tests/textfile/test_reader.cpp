// The reader: headers, row counting, values, field requests, the binary
// variant, and the error records with their log lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/textfile/TextfileTestUtil.h"

using namespace textfile_test;

namespace {

// The text goes in as pointer and length, so the input ends exactly where the string does; cases
// without a final line end depend on this.
const TextfileError* OpenText(stream& s, const std::string& text) {
  return s.OpenForReadingFromMemory(text.data(), text.size());
}

// Puts a '\r' before each '\n', so "a\nb" becomes "a\r\nb". The input must have bare '\n' line
// ends, since an existing "\r\n" would come out as "\r\r\n".
std::string ToCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// One row of the "Properties" record. The type decides which one of u, text, v and b is filled;
// the others keep their defaults.
struct Property {
  std::string name;
  std::uint32_t type = 0;
  std::uint32_t u = 0;
  std::string text;
  float v[3] = {};
  bool b = false;
};

// Reads "Properties" records the way property records are read: the name,
// the cell's user type, then the cell's values by that type.
const TextfileError* ReadProperties(stream& s, std::vector<Property>& rows) {
  // Sized from the header's count before any row is read, so the callback's index stays in range
  // and references into rows stay valid during the record.
  rows.assign(static_cast<std::size_t>(s.GetRecordCount()), Property{});
  return s.Record("Properties", s.GetRecordCount(), [&](int i) -> const TextfileError* {
    Property& p = rows[i];
    if (auto e = s.ReadField(0, "Name", p.name)) return e;
    // The type must be known before the value is requested, because the cell's values are checked
    // against the variables passed. A wrong choice of variable gives an error, not a conversion.
    if (auto e = s.ReadFieldUserType("Value:?", p.type)) return e;
    if (p.type == TypeId("UNSIGNED")) return s.ReadField(p.type, "Value:?", p.u);
    if (p.type == TypeId("STRING")) return s.ReadField(p.type, "Value:?", p.text);
    if (p.type == TypeId("VECTOR3")) return s.ReadField(p.type, "Value:?", p.v[0], p.v[1], p.v[2]);
    // Any type that is not one of the three above is requested as a single bool; in the fixture
    // this is the BOOL row.
    return s.ReadField(p.type, "Value:?", p.b);
  });
}

}  // namespace

TEST(TextfileReader, PropertiesExampleReadsBackWithEitherLineEnd) {
  const std::string folder = TestFolder();
  // Both passes share one set of expectations, so the line ends may not change any name, count or
  // value.
  for (bool crlf : {false, true}) {
    SCOPED_TRACE(crlf ? "CR LF" : "LF");
    const std::string path = folder + (crlf ? "/crlf.txt" : "/lf.txt");
    WriteFile(path, crlf ? ToCrLf(Fixture("properties.txt")) : Fixture("properties.txt"));
    LogCapture log;
    stream s;
    ASSERT_EQ(s.Open(true, path.c_str(), 0), nullptr);
    EXPECT_FALSE(s.IsBinary());
    // Opening already reads the first record header, so its name and count are available before
    // any row is requested.
    EXPECT_STREQ(s.GetRecordName(), "Properties");
    EXPECT_EQ(s.GetRecordCount(), 4);
    EXPECT_EQ(s.GetUserTypeCount(), 11);
    std::vector<Property> rows;
    ASSERT_EQ(ReadProperties(s, rows), nullptr);
    // Record reads on to the next header after its last row. Finding none there is not an error;
    // it only sets the end of file state.
    EXPECT_TRUE(s.IsEndOfFile());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, "EntityID");
    EXPECT_EQ(rows[0].type, TypeId("UNSIGNED"));
    EXPECT_EQ(rows[0].u, 0u);
    EXPECT_EQ(rows[1].name, "EntityName");
    EXPECT_EQ(rows[1].text, "Player");
    EXPECT_EQ(rows[2].name, "c_Transform/mTrans");
    EXPECT_EQ(rows[2].type, TypeId("VECTOR3"));
    EXPECT_EQ(rows[2].v[0], 1.5f);
    EXPECT_EQ(rows[2].v[1], 0.0f);
    EXPECT_EQ(rows[2].v[2], -2.25f);
    EXPECT_EQ(rows[3].name, "ChangeArcPar");
    EXPECT_EQ(rows[3].type, TypeId("BOOL"));
    EXPECT_TRUE(rows[3].b);
    EXPECT_TRUE(log.Lines().empty());
    // Once at the end, every read reports the end again.
    EXPECT_EQ(s.ReadRecordHeader(), &err::kEndOfFile);
    EXPECT_EQ(s.ReadLine(), &err::kEndOfFile);
  }
}

// Each text is only opened, never read row by row: opening parses the user types and the first
// header, so every error here has to come from the open call itself.
TEST(TextfileReader, RecordHeaders) {
  struct Case {
    std::string text;
    const TextfileError* error;
    // Compared only when the open succeeds; failing cases carry 0 as a filler.
    int count;
  };
  // A '?' count makes the reader count the rows itself. This list gives 3, because the blank line
  // and the comment lines between the values are not rows.
  const std::string list = "[ List : ? ]\n{ a:d }\n//-\n  1\n\n  2\n// note\n  3\n";
  // Several cases sit on both sides of a limit: counts up to 2147483647, record names up to 255
  // characters, user-type names and letters up to 31 each. The magic is four bytes, so "[x]" with
  // three reports the end of file although its header is complete, while "[xy]" with four opens. A
  // header without a count means one row.
  const std::vector<Case> cases = {
      {"[ x : 007 ]", nullptr, 7},
      {"[ x : 0 ]", nullptr, 0},
      {"[ x ]", nullptr, 1},
      {"[x:3]", nullptr, 3},
      {"// c\n\n[ x : 12 ] // c", nullptr, 12},
      {"[ x : 2147483647 ]", nullptr, 2147483647},
      {"[ x : 2147483648 ]", &err::kHeaderClose, 0},
      {"[ x : 99999999999999999999 ]", &err::kHeaderClose, 0},
      {"[ x : 12a ]", &err::kHeaderClose, 0},
      {"[ x : -1 ]", &err::kHeaderClose, 0},
      {"[ x : y ]", &err::kHeaderClose, 0},
      {"[ " + std::string(255, 'n') + " ]", nullptr, 1},
      {"[ " + std::string(256, 'n') + " ]", &err::kRecordNameTooLong, 0},
      {"x[ a ]", &err::kHeaderOpen, 0},
      {"LIOX[ x ]", &err::kHeaderOpen, 0},  // not the binary magic: text
      {"{ a:d }", &err::kHeaderOpen, 0},
      {"", &err::kEndOfFile, 0},
      {"ab", &err::kEndOfFile, 0},  // shorter than the magic
      {"[x]", &err::kEndOfFile, 0},
      {"[xy]", nullptr, 1},
      {"  \n\t", &err::kEndOfFile, 0},
      {"// only a comment", &err::kEndOfFile, 0},
      {"[ x", &err::kEndOfFile, 0},
      {"[ x : 5", &err::kEndOfFile, 0},
      {"/x[ a ]", &err::kUnexpectedSlash, 0},
      {"[ x : ?", &err::kDynamicHeaderEnd, 0},
      {"[ x : ? ]\n{ a:d }\n//--\n", &err::kDynamicNoRows, 0},
      {"[ x : ? ]\n{ a:d }\n//--\n[ y ]\n", &err::kDynamicNoRows, 0},
      {list + "[ Next ]\n", nullptr, 3},
      {list, nullptr, 3},
      {list.substr(0, list.size() - 1), nullptr, 3},  // no line end after the last row
      {ToCrLf(list + "[ Next ]\n"), nullptr, 3},
      {"< A:ff B:d >\n[ x : 2 ]", nullptr, 2},
      {"< " + std::string(32, 'N') + ":f >[ x ]", &err::kUserTypeName, 0},
      {"< " + std::string(31, 'N') + ":f >[ x ]", nullptr, 1},
      {"< A:" + std::string(32, 'f') + " >[ x ]", &err::kUserTypeBlock, 0},
      {"< A:" + std::string(31, 'f') + " >[ x ]", nullptr, 1},
      {"< A:fq >[ x ]", &err::kUserTypeLetters, 0},
      {"< A:f\t>[ x ]", &err::kUserTypeLetters, 0},
      {"< A:f >", &err::kEndOfFile, 0},
      {"< A:f > x", &err::kHeaderOpen, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    stream s;
    EXPECT_EQ(OpenText(s, c.text), c.error);
    if (c.error) {
      // A failed open must leave nothing half set: the stream is closed and the name is empty,
      // even when the error came after the name was read.
      EXPECT_FALSE(s.IsOpen());
      EXPECT_STREQ(s.GetRecordName(), "");
    } else {
      EXPECT_EQ(s.GetRecordCount(), c.count);
    }
  }
}

// The counted header gives 3 rows, and reading them must stop at "[ Next ]" without taking its
// value 4.
TEST(TextfileReader, CountedRecordsReadToTheNextHeader) {
  const std::string text = "[ List : ? ]\n{ a:d }\n//-\n  1\n\n  2\n// note\n  3\n[ Next ]\n{ b:d }\n  4\n";
  stream s;
  ASSERT_EQ(OpenText(s, text), nullptr);
  std::vector<std::int32_t> values;
  ASSERT_EQ(s.Record("List", s.GetRecordCount(), [&](int) {
    std::int32_t v = 0;
    auto e = s.ReadField(0, "a", v);
    values.push_back(v);
    return e;
  }), nullptr);
  EXPECT_EQ(values, (std::vector<std::int32_t>{1, 2, 3}));
  // The stream now describes the following record, so a caller that needs the old name or count
  // must fetch it before calling Record.
  EXPECT_STREQ(s.GetRecordName(), "Next");
  EXPECT_EQ(s.GetRecordCount(), 1);
}

// With zero rows the reader goes straight on to the next header, so the '{' stands where a '[' is
// required and gives kHeaderOpen.
TEST(TextfileReader, ARecordOfNoRowsHasNoColumnLine) {
  stream s;
  ASSERT_EQ(OpenText(s, "[ x : 0 ]\n{ a:d }\n"), nullptr);
  EXPECT_EQ(s.Record("x", 0, [](int) -> const TextfileError* { return nullptr; }), &err::kHeaderOpen);
}

// Checks how one value's text is parsed, narrowed and reported. Each case becomes a one-row record
// whose cell is tagged with the letter under test.
TEST(TextfileReader, NumberAndStringTexts) {
  struct Case {
    // Selects both the tag written in the cell and the C++ type of the variable that receives it,
    // so the two agree.
    char letter;
    std::string text;  // the value and what follows it
    // Expected from ReadLine, not from ReadField: the values of a row are parsed when the line is
    // read.
    const TextfileError* error;
    std::string value;
    std::string warning;
  };
  const std::string unsignedWarning =
      "WARNING Reading a sign interger into a field which is unsign-int form this record [t](0)";
  const std::string rangeWarning =
      "WARNING Reading a sign interger but the value in the file exceeds the allow positive interger portion in "
      "record [t](0)";
  // Integers saturate at 64 bits and then keep the low bits of their type: 300 in 'h' gives 300 -
  // 256 = 44, #123456 in 'H' keeps 0x3456 = 13398, and 255 ones in 'd' end as -1. The range
  // warning already starts at the largest value of a signed type, so 127 warns for 'c' and 126
  // does not. An exponent needs a decimal point before it. A value must be followed by a space or
  // a line end; a tab or a comment directly after it gives kSeparator.
  const std::vector<Case> cases = {
      {'f', "5.\n", nullptr, "5", ""},
      {'d', "5.\n", &err::kFloatForInteger, "", ""},
      {'F', "1.5e-3\n", nullptr, "0.0015", ""},
      {'F', "1e5\n", &err::kSeparator, "", ""},
      {'d', "+5\n", &err::kNumeric, "", ""},
      {'d', ".5\n", &err::kNumeric, "", ""},
      {'d', "x\n", &err::kNumeric, "", ""},
      {'h', "#ff\n", nullptr, "255", ""},
      {'h', "#FF\n", nullptr, "255", ""},
      {'h', "#\n", &err::kNumeric, "", ""},
      {'f', "#3F800000\n", nullptr, "1", ""},
      {'F', "#3FF8000000000000\n", nullptr, "1.5", ""},
      {'H', "#123456\n", nullptr, "13398", ""},  // the low 16 bits
      {'G', "#FFFFFFFFFFFFFFFFFF\n", nullptr, "18446744073709551615", ""},
      {'g', "-1\n", nullptr, "4294967295", unsignedWarning},
      {'c', "127\n", nullptr, "127", rangeWarning},
      {'c', "126\n", nullptr, "126", ""},
      {'c', "128\n", nullptr, "-128", rangeWarning},
      {'C', "32767\n", nullptr, "32767", rangeWarning},
      {'d', "2147483646\n", nullptr, "2147483646", ""},
      {'D', "9223372036854775807\n", nullptr, "9223372036854775807", rangeWarning},
      {'h', "300\n", nullptr, "44", ""},
      {'G', "99999999999999999999\n", nullptr, "18446744073709551615", ""},
      {'D', "-99999999999999999999\n", nullptr, "-9223372036854775808", ""},
      {'d', "-\n", nullptr, "0", ""},
      {'d', "-5 \n", nullptr, "-5", ""},
      {'F', "-.5\n", nullptr, "-0.5", ""},
      {'F', "1.5e\n", nullptr, "1.5", ""},
      {'F', "1.-5\n", nullptr, "1", ""},
      {'F', "1.0e400\n", nullptr, "inf", ""},
      {'F', "-1.0e400\n", nullptr, "-inf", ""},
      {'F', "1.0e-400\n", nullptr, "0", ""},
      {'f', "1.0e39\n", nullptr, "inf", ""},
      {'F', "4.9e-324\n", nullptr, "4.9406564584124654e-324", ""},
      {'d', std::string(255, '1') + "\n", nullptr, "-1", rangeWarning},  // saturates, then the low bits
      {'d', std::string(256, '1') + "\n", &err::kNumeric, "", ""},
      {'d', "5\t\n", &err::kSeparator, "", ""},
      {'d', "5//c\n", &err::kSeparator, "", ""},
      {'d', "5 //c\n", nullptr, "5", ""},
      {'d', "5\rX\n", &err::kSeparator, "", ""},
      {'d', "5\r\n", nullptr, "5", ""},
      {'d', "5", &err::kEndOfFile, "", ""},
      {'d', "\"5\"\n", &err::kUnexpectedString, "", ""},
      {'s', "5\n", &err::kWrongType, "", ""},
      {'s', "#A\n", &err::kWrongType, "", ""},
      {'s', "\"a // b\n c\"\n", nullptr, "a // b\n c", ""},
      {'s', "\"a\r\nb\"\n", nullptr, "a\nb", ""},
      {'s', "\"\"\n", nullptr, "", ""},
      {'s', "\"open", &err::kEndOfFile, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + " " + c.text);
    // For letter 'd' and text "5\n" this gives the row "  :d 5". The case text carries its own
    // line end, so a case can also leave it out.
    const std::string text = std::string("[ t ]\n{ v:? }\n  :") + c.letter + " " + c.text;
    LogCapture log;
    stream s;
    ASSERT_EQ(OpenText(s, text), nullptr);
    const TextfileError* e = s.ReadLine();
    EXPECT_EQ(e, c.error);
    // The row was refused as a whole, so there is no value to request and no warning to compare.
    if (e) continue;
    std::string value;
    char buffer[64];
    switch (c.letter) {
      // std::to_string takes the int8_t as an int, so the value prints as a number and not as a
      // character.
      case 'c': { std::int8_t v; e = s.ReadField(0, "v:?", v); value = std::to_string(v); break; }
      case 'C': { std::int16_t v; e = s.ReadField(0, "v:?", v); value = std::to_string(v); break; }
      case 'd': { std::int32_t v; e = s.ReadField(0, "v:?", v); value = std::to_string(v); break; }
      case 'D': { std::int64_t v; e = s.ReadField(0, "v:?", v); value = std::to_string(v); break; }
      case 'h': { std::uint8_t v; e = s.ReadField(0, "v:?", v); value = std::to_string(v); break; }
      case 'H': { std::uint16_t v; e = s.ReadField(0, "v:?", v); value = std::to_string(v); break; }
      case 'g': { std::uint32_t v; e = s.ReadField(0, "v:?", v); value = std::to_string(v); break; }
      case 'G': { std::uint64_t v; e = s.ReadField(0, "v:?", v); value = std::to_string(v); break; }
      // Nine significant digits tell any two floats apart, and the seventeen used for double below
      // do the same there, so a wrong last bit shows in the text.
      case 'f': { float v; e = s.ReadField(0, "v:?", v); std::snprintf(buffer, sizeof buffer, "%.9g", v); value = buffer; break; }
      case 'F': { double v; e = s.ReadField(0, "v:?", v); std::snprintf(buffer, sizeof buffer, "%.17g", v); value = buffer; break; }
      case 's': { e = s.ReadField(0, "v:?", value); break; }
    }
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(value, c.value);
    // Compares the whole log, so a case without a warning also proves that nothing was logged.
    EXPECT_EQ(log.Summary(), c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
  }
}

// Requests are settled on the first row and then followed by position, so later rows must repeat
// them in the same order.
TEST(TextfileReader, FieldRequestsByName) {
  const std::string text =
      "< VECTOR3:fff >\n[ r : 2 ]\n{ Name:s Value:? }\n  \"a\" ;VECTOR3 1 2 3\n  \"b\" ;VECTOR3 4 5 6\n";
  LogCapture log;
  stream s;
  ASSERT_EQ(OpenText(s, text), nullptr);
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    ASSERT_EQ(s.ReadLine(), nullptr);
    std::string name;
    float a[3] = {}, b[3] = {}, c = 0;
    EXPECT_EQ(s.ReadField(0, "Name", name), nullptr);
    EXPECT_EQ(s.ReadField(0, "Value:?", a[0], a[1], a[2]), nullptr);
    // The same column may be requested twice, and its name matches with or without the ":?"
    // ending.
    EXPECT_EQ(s.ReadField(0, "Value", b[0], b[1], b[2]), nullptr);
    // "Val" is only the start of a column name and does not match. The first row reports it as not
    // found; the second row skips the request at that position without searching or logging again.
    EXPECT_EQ(s.ReadField(0, "Val", c), row == 0 ? &err::kFieldNotFound : &err::kSkippingField);
    // A request beyond those of the first row is skipped.
    if (row == 1) {
      EXPECT_EQ(s.ReadField(0, "Name", name), &err::kSkippingField);
    }
    EXPECT_EQ(name, row == 0 ? "a" : "b");
    EXPECT_EQ(a[2], row == 0 ? 3.0f : 6.0f);
    // Both requests for the column must deliver the same cell; reading it once does not use it up.
    EXPECT_EQ(b[0], a[0]);
  }
  // The name is reported on the first row only.
  EXPECT_EQ(log.Summary(), std::vector<std::string>{"WARNING Unable to find the field Val"});
}

// A '?' column has its type in each cell, so the check is made on every row. The refusals on the
// first two rows do not stop the same request from succeeding on the third.
TEST(TextfileReader, CellsAreCheckedAgainstTheValuesPassed) {
  const std::string text = "< VECTOR3:fff >\n[ r : 3 ]\n{ Value:? }\n  ;VECTOR3 1 2 3\n  ;VECTOR3 4 5 6\n  :c 2\n";
  LogCapture log;
  stream s;
  ASSERT_EQ(OpenText(s, text), nullptr);
  // -1 does not occur in the file, so any value copied before a refusal would show.
  float x = -1, y = -1;
  double dx = -1, dy = -1, dz = -1;
  ASSERT_EQ(s.ReadLine(), nullptr);
  // The cell holds three floats and two are passed: the count differs, which is tested before the
  // types.
  EXPECT_EQ(s.ReadField(0, "Value:?", x, y), &err::kWrongType);
  EXPECT_EQ(x, -1.0f);  // nothing copied
  ASSERT_EQ(s.ReadLine(), nullptr);
  // Three values match the cell's count, but double is not the 'f' of VECTOR3, and no conversion
  // is made.
  EXPECT_EQ(s.ReadField(0, "Value:?", dx, dy, dz), &err::kWrongType);
  EXPECT_EQ(dx, -1.0);
  ASSERT_EQ(s.ReadLine(), nullptr);
  bool b = false;
  EXPECT_EQ(s.ReadField(0, "Value:?", b), nullptr);
  EXPECT_TRUE(b);  // "c" into a bool: any value other than 0
  EXPECT_EQ(log.Summary(), (std::vector<std::string>{
                               "WARNING Found the coloumn but the type count did not match. Value:?",
                               "WARNING Found the coloumn but the types did not match. Value:?"}));
}

// A fixed column has the same type on every row, so its check is made on the first row and the
// result holds for the rest of the record.
TEST(TextfileReader, FixedColumnsAreCheckedAgainstTheValuesPassed) {
  const std::string text = "[ r : 2 ]\n{ pos:fff n:d s:s }\n  1 2 3 4 \"abcdef\"\n  5 6 7 8 \"xy\"\n";
  LogCapture log;
  stream s;
  ASSERT_EQ(OpenText(s, text), nullptr);
  float a = -1, b = -1;
  std::int32_t n = 0;
  // Room for three characters and the closing zero, so "abcdef" must arrive cut to "abc".
  char small[4] = "zz";
  // Passed with size 0, which leaves no room even for a closing zero; the 'q' must survive.
  char none[1] = {'q'};
  ASSERT_EQ(s.ReadLine(), nullptr);
  EXPECT_EQ(s.ReadField(0, "pos", a, b), &err::kWrongType);
  EXPECT_EQ(a, -1.0f);
  EXPECT_EQ(s.ReadField(0, "n", n), nullptr);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(s.ReadField(0, "s", xcore::textfile::MakeCharBuffer(small)), nullptr);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(s.ReadField(0, "s", xcore::textfile::CharBuffer{none, 0}), nullptr);
  EXPECT_EQ(none[0], 'q');
  ASSERT_EQ(s.ReadLine(), nullptr);
  EXPECT_EQ(s.ReadField(0, "pos", a, b), &err::kSkippingField);  // refused on the first row: skipped
  // The skipped "pos" request still takes its place in the order, so this second request keeps
  // finding its own column. The row also makes fewer requests than the first one, which is
  // allowed.
  EXPECT_EQ(s.ReadField(0, "n", n), nullptr);
  EXPECT_EQ(n, 8);
  // One entry for two refused requests: the mismatch is logged on the first row only.
  EXPECT_EQ(log.Summary(), std::vector<std::string>{"WARNING Found the coloumn but the type count did not match. pos"});
}

// User types outlast the record they were declared before. The second block defines A again as
// "fff", but A stays "ff", while the new type C is added.
TEST(TextfileReader, UserTypesKeepTheirFirstDefinition) {
  const std::string text =
      "< A:ff B:d >\n[ r1 ]\n{ v;A w;B }\n  1 2 3\n< A:fff C:h >\n[ r2 ]\n{ v;A x:? }\n  4 5 ;C #7\n";
  stream s;
  ASSERT_EQ(OpenText(s, text), nullptr);
  float f[2] = {};
  std::int32_t w = 0;
  std::uint8_t c = 0;
  std::uint32_t type = 0;
  // This form of Record takes no row count and suits headers such as "[ r1 ]", which stand for a
  // single row.
  ASSERT_EQ(s.Record("r1", [&](int) -> const TextfileError* {
    if (auto e = s.ReadFieldUserType("v", type)) return e;
    if (auto e = s.ReadField(0, "v", f[0], f[1])) return e;
    return s.ReadField(0, "w", w);
  }), nullptr);
  EXPECT_EQ(type, TypeId("A"));
  EXPECT_EQ(w, 3);
  ASSERT_EQ(s.Record("r2", [&](int) -> const TextfileError* {
    // Passing two floats succeeds only if A is still "ff". With "fff" the count would not match
    // and the 4 and 5 would not arrive.
    if (auto e = s.ReadField(0, "v", f[0], f[1])) return e;
    if (auto e = s.ReadFieldUserType("x:?", type)) return e;
    return s.ReadField(0, "x:?", c);
  }), nullptr);
  EXPECT_EQ(f[1], 5.0f);
  EXPECT_EQ(type, TypeId("C"));
  EXPECT_EQ(c, 7);
  // A, B and C: the repeated A does not add an entry.
  EXPECT_EQ(s.GetUserTypeCount(), 3);
}

// The column line is read by the first ReadLine, not by the open, so every case opens without
// error and fails one step later.
TEST(TextfileReader, ColumnLineErrorsAreLogged) {
  struct Case {
    std::string line;
    const TextfileError* error;
    std::string log;
  };
  const std::string bad = "Fail to read a column named, either string is too long or it has no types";
  // Errors tied to one column log its text and the record name; a missing '{' or an early end of
  // the file logs nothing. The logged text is itself limited: a column of 256 characters appears
  // with 255.
  const std::vector<Case> cases = {
      {"{ a }", &err::kColumnEntry, "ERROR " + bad + " [a] of Record[x]"},
      {"{ a:d, b:d }", &err::kColumnEntry, "ERROR " + bad + " [] of Record[x]"},
      {"{ " + std::string(128, 'n') + ":d }", &err::kColumnEntry,
       "ERROR " + bad + " [" + std::string(128, 'n') + ":d] of Record[x]"},
      {"{ a:" + std::string(32, 'd') + " }", &err::kColumnEntry,
       "ERROR " + bad + " [a:" + std::string(32, 'd') + "] of Record[x]"},
      {"{ " + std::string(256, 'n') + " }", &err::kColumnEntry,
       "ERROR " + bad + " [" + std::string(255, 'n') + "] of Record[x]"},
      {"{ a;NOPE }", &err::kUnknownUserType, "ERROR Fail to find the user type for a column [a;NOPE] of Record[x]"},
      {"{ a: }", &err::kNoLetters, "ERROR Fail to read a column, type. not system types specified [a:] of Record[x]"},
      {"{ a:q }", &err::kNoLetters, "ERROR Fail to read a column, type. not system types specified [a:q] of Record[x]"},
      {"a:d }", &err::kNoColumns, ""},
      {"{ a:d", &err::kEndOfFile, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    LogCapture log;
    stream s;
    ASSERT_EQ(OpenText(s, "[ x ]\n" + c.line), nullptr);
    EXPECT_EQ(s.ReadLine(), c.error);
    EXPECT_EQ(log.Summary(), c.log.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log});
  }
}

TEST(TextfileReader, CellTagErrors) {
  struct Case {
    std::string row;
    const TextfileError* error;
  };
  // Under a '?' column each cell must begin with its own tag, ';' and a user type or ':' and
  // letters. A plain 5 therefore lacks its type. A tab may end a tag, as the last case shows,
  // though it may not directly follow a value.
  const std::vector<Case> cases = {
      {"  5\n", &err::kExpectingTypeDefinition},
      {"  ;NOPE 1\n", &err::kUnknownUserType},
      {"  ; 1\n", &err::kUnknownUserType},
      {"  : 1\n", &err::kNoLetters},
      {"  :q 1\n", &err::kNoLetters},
      {"  :" + std::string(32, 'd') + " 1\n", &err::kNoLetters},
      {"  ;" + std::string(300, 'N') + " 1\n", &err::kUnknownUserType},
      {"  :d", &err::kEndOfFile},
      {"  :d\t7\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    LogCapture log;
    stream s;
    ASSERT_EQ(OpenText(s, "[ x ]\n{ v:? }\n" + c.row), nullptr);
    EXPECT_EQ(s.ReadLine(), c.error);
    // Unlike errors in the column line, errors in a cell's tag are returned without any log line.
    EXPECT_TRUE(log.Lines().empty());
  }
}

// A name mismatch must be found before anything is consumed, so the caller can try other names and
// still read the record.
TEST(TextfileReader, AnUnexpectedRecordIsNotRead) {
  stream s;
  ASSERT_EQ(OpenText(s, "[ A ]\n{ v:d }\n  1\n"), nullptr);
  std::int32_t v = 0;
  auto row = [&](int) { return s.ReadField(0, "v", v); };
  EXPECT_EQ(s.Record("B", 1, row), &err::kUnexpectedRecord);
  // Longer than any record name can be, and starting with the right letter: neither cutting the
  // name nor comparing only its start may produce a match.
  EXPECT_EQ(s.Record(std::string(1000, 'A').c_str(), 1, row), &err::kUnexpectedRecord);
  EXPECT_STREQ(err::kUnexpectedRecord.mSource, "xcore_textfile2_inline");
  // The two refusals left the header and the row in place, so the same callback now reads the
  // value 1.
  EXPECT_EQ(s.Record("A", 1, row), nullptr);
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(s.IsEndOfFile());
}

// One stream is used for all the opens, without a Close between them, so each Open must cope with
// whatever the previous one left behind.
TEST(TextfileReader, OpeningPaths) {
  const std::string folder = TestFolder();
  stream s;
  EXPECT_EQ(s.Open(true, (folder + "/missing.txt").c_str(), 0), &err::kFileNotFound);
  EXPECT_EQ(s.Open(true, folder.c_str(), 0), &err::kOpenForReading);  // a folder
  const std::string fifo = folder + "/pipe";
  // Opening a pipe for reading normally blocks until a writer appears. There is no writer here, so
  // a reader that opened it plainly would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(s.Open(true, fifo.c_str(), 0), &err::kOpenForReading);  // refused, not waited on
  const std::string file = folder + "/f.txt";
  WriteFile(file, "[ x ]");
  // The same file under paths of 511 and 513 bytes ("/./" names the root).
  ASSERT_EQ(file[0], '/');
  std::string longest = file;
  while (longest.size() + 2 <= stream::kMaxPath) longest = "/." + longest;
  // The loop adds two bytes at a time, so the length ends at kMaxPath or one below it, depending
  // on whether the starting length was odd or even. Two bytes more always pass the limit.
  EXPECT_EQ(s.Open(true, longest.c_str(), 0), nullptr);
  EXPECT_EQ(s.Open(true, ("/." + longest).c_str(), 0), &err::kOpenForReading);
  EXPECT_EQ(s.Open(true, file.c_str(), 0), nullptr);
  EXPECT_STREQ(s.GetRecordName(), "x");
  EXPECT_EQ(s.Close(), nullptr);
  EXPECT_FALSE(s.IsOpen());
}

namespace {

// Builds a file of the binary variant.
struct Binary {
  std::string bytes;
  // Affects Value only, and only calls made after it is set. Text, single bytes and indices have
  // no byte order.
  bool swapped = false;
  Binary& Text(const std::string& t) {
    bytes += t;
    return *this;
  }
  // Names, letters and string values end in a zero byte in this variant; Text adds its characters
  // without one, for the magic and the punctuation.
  Binary& Z(const std::string& t) {
    bytes += t;
    bytes += '\0';
    return *this;
  }
  Binary& Byte(int b) {
    bytes += static_cast<char>(b);
    return *this;
  }
  // Appends the value's bytes as they lie in memory, reversed if swapped. The size follows from T,
  // so callers name the type where a plain literal would have the wrong width.
  template <class T>
  Binary& Value(T v) {
    char raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    if (swapped) std::reverse(raw, raw + sizeof v);
    bytes.append(raw, sizeof v);
    return *this;
  }
};

Binary ExampleBinary(bool swapped) {
  Binary b;
  // Must come before the first Value call, or the numbers would not match the byte order the magic
  // announces.
  b.swapped = swapped;
  // The order of the definitions matters: columns and cells refer to user types by index, here VEC
  // as 0 and STR as 1.
  b.Text(swapped ? "NOIL" : "LION").Text("<").Z("VEC").Z("fff").Z("STR").Z("s");
  b.Text("[").Z("Rec").Value<std::int32_t>(2);
  // Three columns: Name with the letters "s", Pos with user type 0, and Value, whose '?' leaves
  // the type to each cell.
  b.Byte(3).Text("Name:").Z("s").Text("Pos;").Byte(0).Text("Value?");
  // Fixed columns carry bare values. Only the '?' cell starts with a tag, here ';' and index 1 for
  // STR.
  b.Z("abc").Value(1.0f).Value(2.0f).Value(3.0f).Text(";").Byte(1).Z("hello");
  // This row's cell is tagged with letters instead: "dHG" is followed by 4 + 2 + 8 = 14 bytes with
  // no padding.
  b.Z("de").Value(4.0f).Value(5.0f).Value(6.0f).Text(":").Z("dHG").Value<std::int32_t>(-7).Value<std::uint16_t>(0xBEEF).Value<std::uint64_t>(0x0102030405060708ull);
  return b;
}

}  // namespace

TEST(TextfileReader, BinaryVariantInEitherByteOrder) {
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "NOIL" : "LION");
    // The data contains zero bytes, so its length must be passed along; a C string would end
    // inside the first definition.
    const std::string bytes = ExampleBinary(swapped).bytes;
    stream s;
    ASSERT_EQ(s.OpenForReadingFromMemory(bytes.data(), bytes.size()), nullptr);
    EXPECT_TRUE(s.IsBinary());
    EXPECT_EQ(s.IsByteSwapped(), swapped);
    EXPECT_STREQ(s.GetRecordName(), "Rec");
    ASSERT_EQ(s.GetRecordCount(), 2);
    std::string name, text;
    float p[3];
    std::uint32_t posType = 0, cellType = 0;
    ASSERT_EQ(s.ReadLine(), nullptr);
    EXPECT_EQ(s.ReadField(0, "Name", name), nullptr);
    EXPECT_EQ(s.ReadFieldUserType("Pos", posType), nullptr);
    EXPECT_EQ(s.ReadField(0, "Pos", p[0], p[1], p[2]), nullptr);
    EXPECT_EQ(s.ReadFieldUserType("Value:?", cellType), nullptr);
    EXPECT_EQ(s.ReadField(0, "Value:?", text), nullptr);
    EXPECT_EQ(name, "abc");
    EXPECT_EQ(posType, TypeId("VEC"));
    EXPECT_EQ(p[2], 3.0f);
    EXPECT_EQ(cellType, TypeId("STR"));
    EXPECT_EQ(text, "hello");
    ASSERT_EQ(s.ReadLine(), nullptr);
    std::int32_t d = 0;
    std::uint16_t h = 0;
    std::uint64_t g = 0;
    EXPECT_EQ(s.ReadField(0, "Name", name), nullptr);
    EXPECT_EQ(s.ReadFieldUserType("Pos", posType), nullptr);
    EXPECT_EQ(s.ReadField(0, "Pos", p[0], p[1], p[2]), nullptr);
    EXPECT_EQ(s.ReadFieldUserType("Value:?", cellType), nullptr);
    // The same request that took a string on the first row takes three integers here, since the
    // cell brings its own type.
    EXPECT_EQ(s.ReadField(0, "Value:?", d, h, g), nullptr);
    EXPECT_EQ(name, "de");
    EXPECT_EQ(p[0], 4.0f);
    // A cell tagged with plain letters has no user type, which is reported as 0. This also shows
    // that the STR of the previous row is not kept.
    EXPECT_EQ(cellType, 0u);
    EXPECT_EQ(d, -7);
    EXPECT_EQ(h, 0xBEEF);
    // All eight bytes differ, so a missing or partial swap cannot give the right number by chance.
    EXPECT_EQ(g, 0x0102030405060708ull);
    EXPECT_EQ(s.ReadRecordHeader(), &err::kEndOfFile);
  }
}

TEST(TextfileReader, BinaryVariantErrors) {
  struct Case {
    // Used for the trace message because the bytes themselves are not printable.
    const char* label;
    std::string bytes;
    // Tells which call must fail: the open, which reads user types and the header, or the first
    // ReadLine, which reads columns and the row.
    bool atOpen;
    const TextfileError* error;
    std::string log;
  };
  // Common start for the row cases: one user type, VEC at index 0, and a record R of one row. The
  // only valid index is therefore 0, and the cases use 5 and 1. The chained calls return a
  // reference to b, but the lambda returns a copy.
  auto header = [](Binary b) { return b.Text("LION").Text("<").Z("VEC").Z("fff").Text("[").Z("R").Value<std::int32_t>(1); };
  // Where the closing zero is missing, the length limit of the field ends the search and gives
  // that field's error. A 128-character column name is logged cut to 127.
  const std::vector<Case> cases = {
      {"column names an unknown user type", header(Binary{}).Byte(1).Text("p;").Byte(5).bytes, false,
       &err::kUnknownUserType, "ERROR Fail to find the user type for a column [p] of Record[R]"},
      {"cell names an unknown user type", header(Binary{}).Byte(1).Text("v?;").Byte(1).bytes, false,
       &err::kUnknownUserType, ""},
      {"column letters outside the eleven", header(Binary{}).Byte(1).Text("p:").Z("fx").bytes, false, &err::kNoLetters,
       "ERROR Fail to read a column, type. not system types specified [p] of Record[R]"},
      {"column name of 128 characters", header(Binary{}).Byte(1).Text(std::string(128, 'n')).Text(":").Z("f").bytes,
       false, &err::kColumnEntry,
       "ERROR Fail to read a column named, either string is too long or it has no types [" + std::string(127, 'n') +
           "] of Record[R]"},
      {"truncated row", header(Binary{}).Byte(1).Text("p;").Byte(0).Value(1.0f).bytes, false, &err::kEndOfFile, ""},
      {"string without its end", header(Binary{}).Byte(1).Text("p:").Z("s").Text("abc").bytes, false,
       &err::kEndOfFile, ""},
      {"record name without its end", Binary{}.Text("LION[").Text(std::string(300, 'n')).bytes, true,
       &err::kRecordNameTooLong, ""},
      {"negative row count", Binary{}.Text("LION[").Z("R").Value<std::int32_t>(-1).bytes, true, &err::kHeaderClose, ""},
      {"user-type name without its end", Binary{}.Text("LION<").Text(std::string(40, 'N')).bytes, true,
       &err::kUserTypeName, ""},
      {"user-type letters outside the eleven", Binary{}.Text("LION<").Z("A").Z("fz").Text("[").bytes, true,
       &err::kUserTypeLetters, ""},
      {"only the magic", Binary{}.Text("LION").bytes, true, &err::kEndOfFile, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LogCapture log;
    stream s;
    const TextfileError* e = s.OpenForReadingFromMemory(c.bytes.data(), c.bytes.size());
    if (!c.atOpen) {
      // The damage lies behind the header, so the open must still succeed before ReadLine can be
      // tested.
      ASSERT_EQ(e, nullptr);
      e = s.ReadLine();
    }
    EXPECT_EQ(e, c.error);
    EXPECT_EQ(log.Summary(), c.log.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log});
  }
}
