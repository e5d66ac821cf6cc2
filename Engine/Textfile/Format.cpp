/*
 * Builds printf-style text from an array of typed arguments. FormatArgs walks the format once,
 * takes one argument for each conversion it knows, renders numbers into a local buffer (text is
 * used in place) and sends the padded result through Output. FormatGeneral supplies the g
 * conversion using std::to_chars, which ignores the locale. Its results differ from the standard
 * %g in two ways: exponents have at least three digits, and below 1 the precision counts decimals
 * instead of significant digits.
 */
#include "Engine/Textfile/Format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace xcore::string {

namespace {

// Removes trailing zeros of a fraction, and the point when nothing is left.
int StripFraction(char* text, int length) {
  // Without a point the zeros belong to the integer: "100000" must not shrink to "1".
  if (!std::memchr(text, '.', static_cast<std::size_t>(length))) return length;
  while (length > 0 && text[length - 1] == '0') --length;
  if (length > 0 && text[length - 1] == '.') --length;
  return length;
}

// Digits come out lowest first and are reversed into place. The do loop gives "0" for zero, and no
// terminator is written; the caller uses the returned length.
int AppendUnsigned(char* out, std::uint64_t v, int base, bool upper) {
  char tmp[24];
  int n = 0;
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    tmp[n++] = digits[v % static_cast<unsigned>(base)];
    v /= static_cast<unsigned>(base);
  } while (v != 0);
  for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  return n;
}

// Collects output, counting what does not fit.
struct Output {
  char* mOut;
  std::size_t mCapacity;
  std::size_t mLength = 0;

  void Put(char c) {
    // One place stays free for the terminator. The length grows even when the character is
    // dropped, so the total tells the caller how much room the whole text needs.
    if (mLength + 1 < mCapacity) mOut[mLength] = c;
    ++mLength;
  }
  void Put(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) Put(s[i]);
  }
  void Pad(char c, int n) {
    for (int i = 0; i < n; ++i) Put(c);
  }
};

}  // namespace

// The buffer needs room for 80 characters, as the fixed form may use 79 plus the terminator. A
// precision of 0 counts as 1, and the cap of 40 keeps the digits within the buffers.
int FormatGeneral(char* out, double value, int precision) {
  if (precision <= 0) precision = 1;
  if (precision > 40) precision = 40;
  if (std::isnan(value)) {
    const char* t = std::signbit(value) ? "-nan" : "nan";
    std::strcpy(out, t);
    return static_cast<int>(std::strlen(t));
  }
  if (std::isinf(value)) {
    const char* t = value < 0 ? "-inf" : "inf";
    std::strcpy(out, t);
    return static_cast<int>(std::strlen(t));
  }
  if (value == 0.0) {
    const char* t = std::signbit(value) ? "-0" : "0";
    std::strcpy(out, t);
    return static_cast<int>(std::strlen(t));
  }
  // The decimal exponent after rounding to the precision decides the form.
  char sci[80];
  // Rounding can raise the exponent: 999999.6 at precision 6 becomes 1.00000e+06, so it takes the
  // exponent form and prints as "1e+006".
  auto r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, precision - 1);
  int sciLength = static_cast<int>(r.ptr - sci);
  const char* e = static_cast<const char*>(std::memchr(sci, 'e', static_cast<std::size_t>(sciLength)));
  int exponent = 0;
  // from_chars accepts a minus sign but no plus sign, so a plus is stepped over.
  std::from_chars(e + (e[1] == '+' ? 2 : 1), sci + sciLength, exponent);
  if (exponent < -4 || exponent >= precision) {
    int mantissa = StripFraction(sci, static_cast<int>(e - sci));
    std::memcpy(out, sci, static_cast<std::size_t>(mantissa));
    int n = mantissa;
    out[n++] = 'e';
    out[n++] = exponent < 0 ? '-' : '+';
    unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    char digits[8];
    int d = AppendUnsigned(digits, magnitude, 10, false);
    // Pads the exponent to three digits: 1.5e20 prints as "1.5e+020".
    for (int i = d; i < 3; ++i) out[n++] = '0';
    std::memcpy(out + n, digits, static_cast<std::size_t>(d));
    n += d;
    out[n] = '\0';
    return n;
  }
  // Fixed notation. With an integer part the digits in total follow the
  // precision; without one (|value| < 1) the precision counts the digits
  // after the point.
  int decimals = exponent >= 0 ? precision - 1 - exponent : precision;
  // At precision 6, 123.456 has exponent 2 and gets 6 - 1 - 2 = 3 decimals, while 0.012345678 gets
  // 6 and prints as "0.012346".
  r = std::to_chars(out, out + 79, value, std::chars_format::fixed, decimals);
  int n = StripFraction(out, static_cast<int>(r.ptr - out));
  out[n] = '\0';
  return n;
}

// Returns the full length even when the output was cut, as snprintf does. Precision affects only
// g, G and s; a width or precision given as "*" is not recognised and stays in the text.
int FormatArgs(char* out, std::size_t capacity, const char* format, const FormatArg* args,
               int argCount) {
  Output o{out, capacity};
  int next = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      o.Put(*p);
      continue;
    }
    const char* start = p++;
    bool left = false, zero = false;
    // The flags "+", space and "#" are accepted but change nothing.
    for (;; ++p) {
      if (*p == '-') left = true;
      else if (*p == '0') zero = true;
      else if (*p == '+' || *p == ' ' || *p == '#') continue;
      else break;
    }
    int width = 0;
    while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
    int precision = -1;
    if (*p == '.') {
      ++p;
      precision = 0;
      while (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
    }
    bool wide = false, longDouble = false;
    // Without a wide modifier integers are cut to 32 bits; "h" does not narrow them further. "L"
    // also raises the default precision of g from 6 to 10.
    for (;; ++p) {
      if (*p == 'l' || *p == 'j' || *p == 'z' || *p == 't') wide = true;
      else if (*p == 'L') wide = longDouble = true;
      else if (*p == 'h') continue;
      else break;
    }
    const char conversion = *p;
    if (conversion == '%') {
      o.Put('%');
      continue;
    }
    // The end of the format is tested first because strchr would find the terminator too. An
    // unknown conversion takes no argument, so the next known one still gets it.
    if (conversion == '\0' || !std::strchr("diuxXgGsc", conversion) || next >= argCount) {
      // Not a conversion this formatter knows, or no argument left: the
      // text stands as written.
      o.Put(start, static_cast<std::size_t>(p - start) + (conversion ? 1 : 0));
      // Stops here, since the loop's ++p would step past the terminator.
      if (!conversion) break;
      continue;
    }
    const FormatArg& a = args[next++];
    char buffer[96];
    const char* text = buffer;
    int length = 0;
    bool numeric = true;
    switch (conversion) {
      case 'd':
      case 'i': {
        std::int64_t v = a.mType == FormatArg::Type::Double ? static_cast<std::int64_t>(a.mDouble)
                                                            : a.mSigned;
        if (!wide) v = static_cast<std::int32_t>(v);
        // Negating as unsigned also works for the smallest 64-bit value, whose magnitude does not
        // fit a signed one.
        std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        if (v < 0) buffer[length++] = '-';
        length += AppendUnsigned(buffer + length, magnitude, 10, false);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        std::uint64_t v = a.mType == FormatArg::Type::Double ? static_cast<std::uint64_t>(a.mDouble)
                                                             : a.mUnsigned;
        if (!wide) v = static_cast<std::uint32_t>(v);
        length = AppendUnsigned(buffer, v, conversion == 'u' ? 10 : 16, conversion == 'X');
        break;
      }
      case 'g':
      case 'G': {
        double v = a.mDouble;
        if (a.mType == FormatArg::Type::Signed) v = static_cast<double>(a.mSigned);
        else if (a.mType == FormatArg::Type::Unsigned) v = static_cast<double>(a.mUnsigned);
        else if (a.mType != FormatArg::Type::Double) v = 0.0;
        int digits = precision >= 0 ? precision : (longDouble ? 10 : 6);
        length = FormatGeneral(buffer, v, digits);
        break;
      }
      case 's': {
        numeric = false;
        text = a.mType == FormatArg::Type::Text ? (a.mText ? a.mText : "(null)") : "";
        // The whole text is measured before the precision cuts it, so it must be terminated even
        // when a precision is given.
        std::size_t n = std::strlen(text);
        if (precision >= 0 && static_cast<std::size_t>(precision) < n) n = static_cast<std::size_t>(precision);
        length = static_cast<int>(n);
        break;
      }
      case 'c':
        numeric = false;
        buffer[0] = static_cast<char>(a.mSigned);
        length = 1;
        break;
    }
    int pad = width > length ? width - length : 0;
    if (!left) {
      // "%05d" with -5 has length 2 and pad 3: the sign goes out first, then "000", then "5",
      // giving "-0005". With "-" the zero flag is ignored and spaces follow the text.
      if (zero && numeric) {
        // Zeros go after a sign.
        if (length > 0 && text[0] == '-') {
          o.Put('-');
          ++text;
          --length;
        }
        o.Pad('0', pad);
      } else {
        o.Pad(' ', pad);
      }
    }
    o.Put(text, static_cast<std::size_t>(length));
    if (left) o.Pad(' ', pad);
  }
  // Cut text ends at the last place: with capacity 8 and 10 characters, the terminator goes to
  // index 7. With capacity 0 nothing is written, so the call only measures.
  if (capacity > 0) out[o.mLength < capacity ? o.mLength : capacity - 1] = '\0';
  return static_cast<int>(o.mLength);
}

}  // namespace xcore::string
