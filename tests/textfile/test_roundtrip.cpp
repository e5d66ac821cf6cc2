// Floats and doubles written and read back: floats exactly, doubles exactly
// wherever the file carries their bits (otherwise to their ten digits).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "Engine/Textfile/Format.h"
#include "tests/textfile/TextfileTestUtil.h"

using namespace textfile_test;

namespace {

// Values that a text form easily loses: the sign of zero, subnormals, infinities and NaN, the ends
// of the range, and numbers around 1e-4 and 1e10.
std::vector<float> EdgeFloats() {
  using L = std::numeric_limits<float>;
  return {0.0f, -0.0f, L::denorm_min(), -L::denorm_min(), L::min() / 2, L::min(), L::max(), L::lowest(),
          L::infinity(), -L::infinity(), L::quiet_NaN(), -L::quiet_NaN(), 1e-5f, 1e10f, 0.1f, 1.0f / 3.0f,
          std::nextafter(1e-4f, 1.0f), 0.0009765625f, 9999999999.0f, 123456.789f};
}
// 9999999999.7 has eleven digits, one more than the text form keeps, so it changes when written as
// decimal.
std::vector<double> EdgeDoubles() {
  using L = std::numeric_limits<double>;
  return {0.0, -0.0, L::denorm_min(), -L::denorm_min(), L::min() / 2, L::min(), L::max(), L::lowest(),
          L::infinity(), -L::infinity(), L::quiet_NaN(), 1e-5, 1e20, 1e10, 0.1, 1.0 / 3.0, 1.5e-5, 9999999999.7};
}

// Comparing bits is stricter than ==, which takes -0.0 and 0.0 as equal and never finds a NaN
// equal to itself.
std::uint32_t Bits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
// Turns random bits into a float, which also reaches NaNs, infinities and subnormals.
float FloatOf(std::uint32_t b) {
  float v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}
double DoubleOf(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// What a double written as decimal text reads back as.
double DecimalValue(double d) {
  char text[80];
  // Uses the project's own formatter with ten digits, so 1/3 becomes 0.3333333333 and reads back
  // as that.
  int n = xcore::string::FormatGeneral(text, d, 10);
  double back = 0;
  std::from_chars(text, text + n, back);
  return back;
}

}  // namespace

TEST(TextfileRoundTrip, FloatsExactlyDoublesWhereWrittenAsBits) {
  std::vector<float> floats = EdgeFloats();
  std::vector<double> doubles = EdgeDoubles();
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937_64 random(6);
  for (int i = 0; i < 4000; ++i) {
    floats.push_back(FloatOf(static_cast<std::uint32_t>(random())));
    doubles.push_back(DoubleOf(random()));
    floats.push_back(std::uniform_real_distribution<float>(-1000.0f, 1000.0f)(random));
    doubles.push_back(std::uniform_real_distribution<double>(-1e6, 1e6)(random));
    // Small magnitudes, where the text keeps ten digits after the point.
    floats.push_back(std::ldexp(std::uniform_real_distribution<float>(1.0f, 2.0f)(random), -10 - i % 8));
  }
  // Each row needs one value of both kinds. The floats come to 20 + 3 * 4000 = 12020 and the
  // doubles to 18 + 2 * 4000 = 8018, so the doubles are filled up with 0.5.
  const std::size_t rows = std::max(floats.size(), doubles.size());
  floats.resize(rows, 0.5f);
  doubles.resize(rows, 0.5);
  const std::string folder = TestFolder();
  for (unsigned flags : {stream::kFloatsAsText, 0u}) {
    SCOPED_TRACE(flags);
    const std::string path = folder + "/values.txt";
    {
      stream out;
      ASSERT_EQ(out.Open(false, path.c_str(), flags), nullptr);
      auto row = [&](int i) -> const TextfileError* {
        if (auto e = out.WriteField(0, "f", floats[i])) return e;
        return out.WriteField(0, "d", doubles[i]);
      };
      ASSERT_EQ(out.Record("Values", static_cast<int>(rows), row), nullptr);
      // Closed before the file is read back, so the text is complete and a late write error shows
      // here.
      ASSERT_EQ(out.Close(), nullptr);
    }
    // Which doubles went out as bits: the last text of each row line.
    std::vector<bool> asBits;
    {
      std::stringstream in(ReadFile(path));
      std::string line;
      // Skips the lines ahead of the first row.
      for (int i = 0; i < 4; ++i) std::getline(in, line);
      while (std::getline(in, line)) {
        std::stringstream words(line);
        std::string word, last;
        while (words >> word) last = word;
        // The double is written last in its row, and a leading '#' marks a value given as bits.
        asBits.push_back(!last.empty() && last[0] == '#');
      }
    }
    // Also keeps asBits[i] in range in the check below.
    ASSERT_EQ(asBits.size(), rows);
    stream s;
    ASSERT_EQ(s.Open(true, path.c_str(), 0), nullptr);
    int exact = 0;
    auto check = [&](int i) -> const TextfileError* {
      float f = 0;
      double d = 0;
      if (auto e = s.ReadField(0, "f", f)) return e;
      if (auto e = s.ReadField(0, "d", d)) return e;
      EXPECT_EQ(Bits(f), Bits(floats[i])) << floats[i];
      if (asBits[i]) {
        EXPECT_EQ(Bits(d), Bits(doubles[i])) << doubles[i];
        ++exact;
      } else {
        // Infinity and NaN must go out as bits in both modes.
        EXPECT_TRUE(std::isfinite(doubles[i]));
        EXPECT_EQ(d, DecimalValue(doubles[i])) << doubles[i];
      }
      return nullptr;
    };
    ASSERT_EQ(s.Record("Values", s.GetRecordCount(), check), nullptr);
    if (flags == 0) {
      // Without kFloatsAsText every double has to be written as bits.
      EXPECT_EQ(exact, static_cast<int>(rows));
    }
  }
}
