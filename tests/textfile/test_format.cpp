// Number texts: the formatter, the value texts the writer produces, and the
// user-type id.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Engine/Textfile/Crc32.h"
#include "Engine/Textfile/Format.h"
#include "tests/textfile/TextfileTestUtil.h"

using namespace textfile_test;

namespace {

// The text of one value as the writer puts it in its cell.
template <class T>
std::string WrittenText(const T& value, unsigned flags = stream::kFloatsAsText) {
  // A static local in a template exists once for each T, so int and float calls both start at
  // value_0.txt. The repeated names don't meet because each call removes its file before it
  // returns.
  static int counter = 0;
  const std::string path = std::string(VELITH_BINARY_DIR) + "/tests/textfile/value_" + std::to_string(counter++) + ".txt";
  stream s;
  EXPECT_EQ(s.Open(false, path.c_str(), flags), nullptr);
  EXPECT_EQ(s.Record("T", [&](int) { return s.WriteField(0, "v", value); }), nullptr);
  // Close() has to come before the read below: it is the call that puts the finished file in place
  // at `path`.
  EXPECT_EQ(s.Close(), nullptr);
  std::stringstream in(ReadFile(path));
  std::string line;
  // For an int 7 the file is an empty line, "[ T ]", "{ v:d }", "//---" and "   7 ", so the fifth
  // getline leaves the row in `line`.
  for (int i = 0; i < 5; ++i) std::getline(in, line);  // "", header, columns, dashes, the row
  std::remove(path.c_str());
  // Cuts the cell's padding. In "   7 " both searches stop at index 3, giving substr(3, 1), which
  // is "7". A blank row gives npos, and substr would throw for that start, hence the test in the
  // return.
  const std::size_t first = line.find_first_not_of(' ');
  const std::size_t last = line.find_last_not_of(' ');
  return first == std::string::npos ? "" : line.substr(first, last - first + 1);
}

// The arguments keep their own types on the way to the formatter, so a 64-bit value arrives as 64
// bits even where the format asks for 32. Results of 256 characters or more would be cut to fit
// the buffer.
std::string FormatText(const char* format, auto... args) {
  char out[256];
  xcore::string::Format(out, sizeof out, format, args...);
  return out;
}

}  // namespace

// Starting from zero and leaving out the final inversion changes the result: the common CRC-32 of
// "abc" is 0x352441C2, here it is 0xCA6598D0. The id comes from the name alone, which is why
// TypeId() can look a type up with no letters.
TEST(TextfileFormat, UserTypeIdsAreTheCrcWithoutInversion) {
  using xcore::textfile::Crc32;
  EXPECT_EQ(Crc32("", 0), 0x00000000u);
  EXPECT_EQ(Crc32("abc", 3), 0xCA6598D0u);
  EXPECT_EQ(Crc32("INT", 3), 0x7DB74129u);
  EXPECT_EQ(Crc32("VECTOR3", 7), 0x08376903u);
  EXPECT_EQ(TextfileUserType("VECTOR3", "fff").mId, 0x08376903u);
}

TEST(TextfileFormat, FormatterConversions) {
  // The length letters matter: 1 << 40 has its low 32 bits clear, so %d prints 0, while %ld and
  // %LX take all 64 bits. Zero padding goes between sign and digits, as in -0042. Exponents have
  // at least three digits, and %Lg keeps 1234567 whole where %g rounds it to six digits.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {FormatText("%d", -42), "-42"},
      {FormatText("%ld", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {FormatText("%d", std::int64_t{1} << 40), "0"},  // %d takes 32 bits
      {FormatText("#%X", 255u), "#FF"},
      {FormatText("#%X", 0u), "#0"},
      {FormatText("%X", -1), "FFFFFFFF"},
      {FormatText("#%LX", 0x3FF0000000000000ull), "#3FF0000000000000"},
      {FormatText("%x", 0xABCu), "abc"},
      {FormatText("%u", 4000000000u), "4000000000"},
      {FormatText("[%5d|%-5d|%05d]", 42, 42, -42), "[   42|42   |-0042]"},
      {FormatText("%s:%s ", "VECTOR3", "fff"), "VECTOR3:fff "},
      {FormatText("%.3s|%c|100%%", "abcdef", 'x'), "abc|x|100%"},
      {FormatText("%g %g", 0.1, 1234567.0), "0.1 1.23457e+006"},
      {FormatText("%Lg", 1234567.0), "1234567"},
      {FormatText("%q %d"), "%q %d"},  // unknown conversions and missing arguments stay as text
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].first, cases[i].second) << "case " << i;
  char small[4];
  // The result is the length the full text needs, 6, not the 3 characters that fit beside the
  // terminator in four bytes. A caller can detect a cut text by comparing it with the buffer size.
  EXPECT_EQ(xcore::string::Format(small, sizeof small, "%s", "abcdef"), 6);
  EXPECT_STREQ(small, "abc");
}

// From 1 upwards the ten digits are significant ones; below 1 in plain notation they count from
// the point. Rounding comes before the choice of notation: 9999999999.7 rounds to eleven digits
// and becomes 1e+010, while 0.00009999999999999 rounds up to 0.0001 and stays plain.
TEST(TextfileFormat, GeneralFormWithPrecisionTen) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.5, "1.5"},
      {-2.25, "-2.25"},
      {100.25, "100.25"},
      {static_cast<double>(0.1f), "0.1000000015"},
      {0.0001234567890123, "0.0001234568"},  // 10 digits after the point, not 10 significant
      {0.0123456789012, "0.0123456789"},
      {123456.789012345, "123456.789"},
      {9999999999.4, "9999999999"},
      {9999999999.7, "1e+010"},
      {1e10, "1e+010"},
      {1e20, "1e+020"},
      {1e-5, "1e-005"},
      {1.5e-5, "1.5e-005"},
      {static_cast<double>(1e-5f), "9.999999747e-006"},
      {0.00009999999999999, "0.0001"},
      {1e-300, "1e-300"},
      {-3.25e-200, "-3.25e-200"},
  };
  for (const auto& [value, text] : cases) {
    char out[80];
    xcore::string::FormatGeneral(out, value, 10);
    EXPECT_EQ(std::string(out), text) << value;
  }
}

// Decimal text is used only if the reader can take it back: 1.5e-005 has a point and stays, 1e-005
// has none and goes out as bits. A float must also survive the trip. The float after 1e-4f would
// print as 0.0001 and read back as its neighbour 38D1B717, so its bits 38D1B718 are written.
// Doubles may lose digits, as 123456.789012345 does.
TEST(TextfileFormat, ValueTextsOfEveryKind) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const double dinf = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<std::string, std::string>> cases = {
      // Integers: signed in decimal, unsigned as "#" and upper-case hex.
      {WrittenText(std::int8_t{0}), "0"},
      {WrittenText(std::int32_t{-1}), "-1"},
      {WrittenText(std::uint8_t{255}), "#FF"},
      {WrittenText(std::int16_t{-32768}), "-32768"},
      {WrittenText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {WrittenText(std::uint16_t{0}), "#0"},
      {WrittenText(std::uint32_t{0xDEADBEEF}), "#DEADBEEF"},
      {WrittenText(std::numeric_limits<std::uint64_t>::max()), "#FFFFFFFFFFFFFFFF"},
      {WrittenText(true), "1"},
      {WrittenText(false), "0"},
      // Floats and doubles as decimal text.
      {WrittenText(1.5f), "1.5"},
      {WrittenText(-2.25f), "-2.25"},
      {WrittenText(0.1f), "0.1000000015"},
      {WrittenText(-0.0f), "-0"},
      {WrittenText(1e-5f), "9.999999747e-006"},
      {WrittenText(1.5e-5), "1.5e-005"},
      {WrittenText(123456.789012345), "123456.789"},
      {WrittenText(0.0005f), "0.0005"},
      // With the flag clear: the bits.
      {WrittenText(1.0f, 0), "#3F800000"},
      {WrittenText(1.0, 0), "#3FF0000000000000"},
      // Values the decimal text cannot carry go out as their bits.
      {WrittenText(1e-5), "#3EE4F8B588E368F1"},  // "1e-005": an exponent without a point
      {WrittenText(1e20), "#4415AF1D78B58C40"},  // "1e+020": an exponent sign
      {WrittenText(1e10), "#4202A05F20000000"},
      {WrittenText(1e10f), "#501502F9"},
      {WrittenText(std::numeric_limits<float>::max()), "#7F7FFFFF"},
      {WrittenText(nan), "#7FC00000"},
      {WrittenText(inf), "#7F800000"},
      {WrittenText(-dinf), "#FFF0000000000000"},
      // A float whose ten decimals read back as a neighbouring float.
      {WrittenText(std::nextafter(1e-4f, 1.0f)), "#38D1B718"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].first, cases[i].second) << "case " << i;
}
