#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

// The printf-style formatter used by the record-file stream and its log
// channel. It does not go through the C library, so its texts do not depend
// on the locale, and it fixes the texts where the stream needs them:
//   %d %i %u      decimal; without a length modifier the value is taken as a
//                 32-bit int, with l, ll, L, j or z as 64 bits
//   %x %X         hexadecimal without leading zeros ("#%X" of 255 is "#FF"),
//                 32 or 64 bits by the same rule
//   %g            shortest of fixed and exponent notation, precision 6; the
//                 L modifier ("%Lg") raises the default precision to 10.
//                 Values of magnitude below 1 keep the precision as digits
//                 after the point ("0.1000000015" for the float 0.1), and
//                 exponents have at least three digits ("1e+020")
//   %s %c %%      text, one character, a percent sign
// Flags "-" and "0", a width and a precision are understood. Each argument
// carries its own type, so a mismatch between format and argument cannot
// read the wrong bytes.
namespace xcore::string {

struct FormatArg {
  enum class Type : std::uint8_t { Signed, Unsigned, Double, Text, Char };
  Type mType;
  union {
    std::int64_t mSigned;
    std::uint64_t mUnsigned;
    double mDouble;
    const char* mText;
  };

  FormatArg(bool v) : mType(Type::Signed), mSigned(v ? 1 : 0) {}
  FormatArg(char v) : mType(Type::Char), mSigned(static_cast<unsigned char>(v)) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> &&
                                          !std::is_same_v<T, char> && !std::is_same_v<T, bool>,
                                      int> = 0>
  FormatArg(T v) : mType(Type::Signed), mSigned(v) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                          !std::is_same_v<T, char> && !std::is_same_v<T, bool>,
                                      int> = 0>
  FormatArg(T v) : mType(Type::Unsigned), mUnsigned(v) {}
  FormatArg(float v) : mType(Type::Double), mDouble(v) {}
  FormatArg(double v) : mType(Type::Double), mDouble(v) {}
  FormatArg(const char* v) : mType(Type::Text), mText(v) {}
};

// Formats into out (capacity bytes, always NUL-terminated when capacity > 0,
// cut when too small). Returns the length of the whole text, as snprintf.
int FormatArgs(char* out, std::size_t capacity, const char* format, const FormatArg* args,
               int argCount);

template <class... A>
int Format(char* out, std::size_t capacity, const char* format, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return FormatArgs(out, capacity, format, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatArgs(out, capacity, format, list, static_cast<int>(sizeof...(A)));
  }
}

// The "%g" conversion alone with the given precision (10 for "%Lg"); out must
// hold at least 80 bytes. Returns the text length. NaN and infinities give
// "nan", "-nan", "inf" and "-inf".
int FormatGeneral(char* out, double value, int precision);

}  // namespace xcore::string
