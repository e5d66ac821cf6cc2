/*
 * Drives the record-file stream with fuzz input in two ways. ReadEverything hands raw bytes to the
 * reader and largely ignores its errors, so calls keep coming in states a careful caller would
 * avoid. RoundTrip uses the bytes as a source of choices: Bytes deals out numbers, from which user
 * types and then complete record plans are drawn before any file is opened. The same plans serve
 * twice, first as what to write and then as the expected answer, with SameValue allowing for what
 * text changes. ReadEverything traps on a broken promise, while RoundTrip returns a message its
 * caller must act on.
 */
#pragma once
// Drivers shared by the libFuzzer targets and the normal test suite (which
// replays the seed corpus and every input that once failed).
//   ReadEverything: reads a file the way property records are read, plus
//     requests that must fail, and goes on a little after errors: no input
//     may crash, hang or hand out a value that was not read.
//   RoundTrip: builds random records from the bytes, writes them, reads them
//     back and reports the first value that did not come back.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Textfile/Format.h"
#include "Engine/Textfile/xcore_textfile2.h"

namespace textfile_fuzz {

using xcore::textfile::stream;

// Chooses variables that fit the type id the file gave for the cell. An id equal to none of the
// known ones is read as a 32-bit integer, so an unknown type still leads to a request.
inline void ReadCell(stream& s, std::uint32_t type) {
  // The ids are static so that they are worked out once, not for every cell.
  static const std::uint32_t kInt = TextfileUserType("INT", "").mId;
  static const std::uint32_t kBool = TextfileUserType("BOOL", "").mId;
  static const std::uint32_t kFloat = TextfileUserType("FLOAT", "").mId;
  static const std::uint32_t kUnsigned = TextfileUserType("UNSIGNED", "").mId;
  static const std::uint32_t kDouble = TextfileUserType("DOUBLE", "").mId;
  static const std::uint32_t kChar = TextfileUserType("CHAR", "").mId;
  static const std::uint32_t kString = TextfileUserType("STRING", "").mId;
  static const std::uint32_t kOobb = TextfileUserType("OOBB", "").mId;
  static const std::uint32_t kVector2 = TextfileUserType("VECTOR2", "").mId;
  static const std::uint32_t kVector3 = TextfileUserType("VECTOR3", "").mId;
  static const std::uint32_t kModel = TextfileUserType("MODEL", "").mId;
  std::int32_t i = 0;
  bool b = false;
  float f[3] = {};
  std::uint32_t u = 0;
  double d = 0;
  std::int8_t c = 0;
  std::string text;
  if (type == kBool) s.ReadField(type, "Value:?", b);
  else if (type == kFloat) s.ReadField(type, "Value:?", f[0]);
  else if (type == kUnsigned) s.ReadField(type, "Value:?", u);
  else if (type == kDouble) s.ReadField(type, "Value:?", d);
  else if (type == kChar) s.ReadField(type, "Value:?", c);
  else if (type == kString || type == kModel) s.ReadField(type, "Value:?", text);
  else if (type == kOobb || type == kVector2) s.ReadField(type, "Value:?", f[0], f[1]);
  else if (type == kVector3) s.ReadField(type, "Value:?", f[0], f[1], f[2]);
  else if (type == kInt || true) s.ReadField(type, "Value:?", i);
}

// Asks for fixed columns whatever the record really holds, and drops every result, so one failed
// field does not keep the later requests from being made.
inline void ReadRow(stream& s) {
  std::string name;
  s.ReadField(0, "Name", name);
  std::uint32_t type = 0;
  // The type id has to come first, since it decides which variables ReadCell passes for the same
  // column.
  s.ReadFieldUserType("Value:?", type);
  ReadCell(s, type);
  float p[3];
  s.ReadField(0, "pos", p[0], p[1], p[2]);
  char small[4];
  // The same column again, now into four characters, which longer names do not fit.
  s.ReadField(0, "Name", xcore::textfile::MakeCharBuffer(small));
  std::int64_t wide = 0;
  s.ReadField(0, "Missing", wide);
}

// Each turn of the outer loop reads the rows of the current record and then the next header. The
// limit on turns ends the run even if the stream never reports an end.
inline void ReadEverything(stream& s) {
  // Counts the turns that ended in an error: three are passed over and the fourth ends the run.
  int afterError = 0;
  for (int records = 0; s.IsOpen() && records < 100000; ++records) {
    const TextfileError* e = nullptr;
    const int count = s.GetRecordCount();
    for (int i = 0; i < count && !e; ++i) {
      e = s.ReadLine();
      // Runs even when ReadLine has just failed, so field reads are also tried on a line that did
      // not load.
      ReadRow(s);
    }
    // After a failed row no header is read, and the next turn takes up the stream as the error
    // left it.
    if (!e) e = s.ReadRecordHeader();
    // Errors are told apart by address, not by message. The error and IsEndOfFile must agree
    // before this counts as the proper end; otherwise it is treated like any other error.
    if (e == &xcore::textfile::err::kEndOfFile && s.IsEndOfFile()) {
      // Reads after the end keep reporting it.
      if (s.ReadLine() != e || s.ReadRecordHeader() != e) __builtin_trap();
      return;
    }
    // A caller that goes on after an error must not break anything either.
    if (e && ++afterError > 3) return;
  }
}

// Input that the stream refuses to open is a normal outcome, and the refused stream is not read.
inline void ReadEverything(const std::uint8_t* data, std::size_t size) {
  stream s;
  if (s.OpenForReadingFromMemory(data, size) == nullptr) ReadEverything(s);
  // Requests on a stream without a file are refused, not crashed.
  stream closed;
  std::int32_t v = 0;
  if (closed.ReadLine() == nullptr || closed.ReadField(0, "x", v) == nullptr) __builtin_trap();
}

// Takes bytes from the front of the input; zeros once it is used up.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}
  bool Empty() const { return mPos >= mSize; }
  std::uint8_t Byte() { return mPos < mSize ? mData[mPos++] : 0; }
  // Puts the first byte highest: 0x01 then 0x02 gives 0x0102. Bytes past the end of the input come
  // in as zeros.
  std::uint64_t Bits(int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | Byte();
    return v;
  }
  // Result in 0 to n - 1, from a single byte, so n must not exceed 256 if every result is to be
  // reachable. A byte of 200 with n = 6 gives 2. For n of 1 or less no input is used.
  int Below(int n) { return n <= 1 ? 0 : Byte() % n; }

 private:
  const std::uint8_t* mData;
  std::size_t mSize;
  std::size_t mPos = 0;
};

// One value of any kind, with the bytes it was made from.
struct Value {
  // The letter fixes width and kind, except that 'c' stands for either a bool or a signed byte, as
  // asBool says. Numbers live in bits as a raw pattern, strings in text.
  char letter = 'd';
  bool asBool = false;
  std::uint64_t bits = 0;
  std::string text;
};

// A dynamic column leaves typeId and letters unset here, because each of its cells brings its own.
struct ColumnPlan {
  std::string name;
  bool dynamic = false;
  std::uint32_t typeId = 0;  // fixed column of a user type
  std::string letters;       // fixed column
};

struct RecordPlan {
  std::string name;
  std::vector<ColumnPlan> columns;
  // rows x columns cells; a cell is its type id (for "?") and its values.
  struct Cell {
    std::uint32_t typeId = 0;
    std::vector<Value> values;
  };
  std::vector<std::vector<Cell>> rows;
};

// Eleven letters, a count repeated as Below(11) wherever one is drawn; the two must change
// together.
inline const char* kLetters = "cCdDhHgGfFs";

// Never empty: the length is 1 to longest, and used-up input gives just the first character of the
// alphabet.
inline std::string Identifier(Bytes& in, int longest, const char* alphabet) {
  const int n = 1 + in.Below(longest);
  const int size = static_cast<int>(std::strlen(alphabet));
  std::string s;
  for (int i = 0; i < n; ++i) s += alphabet[in.Below(size)];
  return s;
}

// Numbers take any bit pattern, so floats and doubles include NaNs, infinities and negative zero.
// How many bytes are used depends on the letter, which means a change here gives saved inputs a
// different meaning.
inline Value MakeValue(Bytes& in, char letter) {
  Value v;
  v.letter = letter;
  switch (letter) {
    // The first byte makes it a bool in 32 of 256 cases, and the second is the value.
    case 'c': v.asBool = in.Byte() < 32; v.bits = in.Bits(1); break;
    case 'C': case 'H': v.bits = in.Bits(2); break;
    case 'd': case 'g': case 'f': v.bits = in.Bits(4); break;
    case 'D': case 'G': case 'F': v.bits = in.Bits(8); break;
    case 'h': v.bits = in.Bits(1); break;
    default: {
      // Any bytes but NUL and the double quote; CR LF comes back as LF.
      const int n = in.Below(40);
      for (int i = 0; i < n; ++i) {
        char ch = static_cast<char>(in.Byte());
        if (ch == '\0' || ch == '"') ch = ' ';
        v.text += ch;
      }
    }
  }
  return v;
}

// What a double reads back as: its bits, or the value of its decimal text.
inline double ExpectedDouble(double d, bool floatsAsText) {
  if (!floatsAsText || !std::isfinite(d)) return d;
  char text[80];
  const int n = xcore::string::FormatGeneral(text, d, 10);
  // Text with a plus sign, or with an exponent but no decimal point, is not what the value is
  // expected to come back from. For 1e+20 or 1e-07 the exact double is expected, while 1.5e-07 is
  // parsed back from its digits.
  if (std::memchr(text, '+', n) || (std::memchr(text, 'e', n) && !std::memchr(text, '.', n))) return d;
  double back = 0;
  std::from_chars(text, text + n, back);
  return back;
}

// Drops a CR only when an LF follows directly. A lone CR stays, and CR CR LF becomes CR LF, since
// the first CR is followed by another CR.
inline std::string FoldLineEnds(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
  return out;
}

// Points refs at copies of the values in storage (which must not change
// size while refs are used).
inline void WriteValues(const std::vector<Value>& values, std::vector<xcore::textfile::ConstValueRef>& refs,
                        std::vector<std::uint64_t>& storage) {
  using xcore::textfile::value_kind;
  refs.clear();
  // Sized once before any address is taken, as growing it later would leave the earlier refs
  // dangling.
  storage.assign(values.size(), 0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Value& v = values[i];
    storage[i] = v.bits;
    void* p = &storage[i];
    value_kind k = value_kind::S32;
    switch (v.letter) {
      case 'c': k = v.asBool ? value_kind::Bool : value_kind::S8; break;
      case 'C': k = value_kind::S16; break;
      case 'd': k = value_kind::S32; break;
      case 'D': k = value_kind::S64; break;
      case 'h': k = value_kind::U8; break;
      case 'H': k = value_kind::U16; break;
      case 'g': k = value_kind::U32; break;
      case 'G': k = value_kind::U64; break;
      case 'f': k = value_kind::Float; break;
      case 'F': k = value_kind::Double; break;
      // Strings are not copied: the ref points into values, which must outlive refs.
      default: k = value_kind::String; p = const_cast<std::string*>(&v.text); break;
    }
    // A bool object may hold only true or false, so the raw byte is replaced by its lowest bit:
    // 0xFE is written as false, 0x03 as true.
    if (k == value_kind::Bool) {
      storage[i] = 0;
      const bool b = (v.bits & 1) != 0;
      std::memcpy(&storage[i], &b, sizeof b);
    }
    refs.push_back({k, p, 0});
  }
}

// True when the value read equals what was written (bit for bit where the
// file carries bits).
inline bool SameValue(const Value& v, const std::uint64_t& raw, const std::string& text, bool floatsAsText) {
  switch (v.letter) {
    case 'c': {
      if (v.asBool) {
        bool b;
        std::memcpy(&b, &raw, sizeof b);
        return b == ((v.bits & 1) != 0);
      }
      return static_cast<std::uint8_t>(raw) == static_cast<std::uint8_t>(v.bits);
    }
    case 'C': case 'H': return static_cast<std::uint16_t>(raw) == static_cast<std::uint16_t>(v.bits);
    case 'd': case 'g': case 'f': return static_cast<std::uint32_t>(raw) == static_cast<std::uint32_t>(v.bits);
    case 'h': return static_cast<std::uint8_t>(raw) == static_cast<std::uint8_t>(v.bits);
    case 'D': case 'G': return raw == v.bits;
    case 'F': {
      double written, read, expected;
      std::memcpy(&written, &v.bits, 8);
      std::memcpy(&read, &raw, 8);
      expected = ExpectedDouble(written, floatsAsText);
      // Compares bytes because == would call a NaN different from itself and take -0.0 for 0.0.
      return std::memcmp(&read, &expected, 8) == 0;
    }
    default: return text == FoldLineEnds(v.text);
  }
}

// Writes records made from the input, reads them back and compares. Returns
// an empty string when everything came back, else what differed.
inline std::string RoundTrip(const std::uint8_t* data, std::size_t size, const std::string& path) {
  using xcore::textfile::ValueRef;
  using xcore::textfile::value_kind;
  namespace err = xcore::textfile::err;
  Bytes in(data, size);
  const bool floatsAsText = in.Byte() & 1;
  std::vector<TextfileUserType> types;
  const int typeCount = in.Below(6);
  for (int k = 0; k < typeCount; ++k) {
    std::string letters;
    const int n = 1 + in.Below(4);
    for (int i = 0; i < n; ++i) letters += kLetters[in.Below(11)];
    TextfileUserType t(Identifier(in, 8, "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789").c_str(), letters.c_str());
    // A name declared twice keeps its first letters.
    bool known = false;
    for (const TextfileUserType& u : types) known = known || u.mId == t.mId;
    if (!known) types.push_back(t);
  }
  std::vector<RecordPlan> records(1 + static_cast<std::size_t>(in.Below(3)));
  for (RecordPlan& r : records) {
    r.name = Identifier(in, 12, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789/[{<>");
    if (r.name[0] == '/') r.name[0] = 'R';
    const int columns = 1 + in.Below(4);
    for (int c = 0; c < columns; ++c) {
      ColumnPlan col;
      // The alphabet has no digits, so the index at the end keeps column names distinct even when
      // the drawn parts are equal.
      col.name = Identifier(in, 10, "abcdefghijklmnopqrstuvwxyz_<>") + std::to_string(c);
      // 0 is a dynamic column and 1 a column of a user type. The rest, and 1 when no types were
      // drawn, list their own letters.
      const int shape = in.Below(3);
      if (shape == 0) {
        col.dynamic = true;
      } else if (shape == 1 && !types.empty()) {
        const TextfileUserType& t = types[in.Below(static_cast<int>(types.size()))];
        col.typeId = t.mId;
        col.letters = t.mLetters;
      } else {
        const int n = 1 + in.Below(4);
        for (int i = 0; i < n; ++i) col.letters += kLetters[in.Below(11)];
      }
      r.columns.push_back(col);
    }
    // One time in four the record is long, 64 to 143 rows; otherwise it has 0 to 5, so empty
    // records occur as well.
    const int rows = in.Below(4) == 0 ? 64 + in.Below(80) : in.Below(6);
    for (int i = 0; i < rows; ++i) {
      std::vector<RecordPlan::Cell> row;
      for (const ColumnPlan& col : r.columns) {
        RecordPlan::Cell cell;
        std::string letters = col.letters;
        if (col.dynamic) {
          // A dynamic cell picks a declared type or plain letters anew in every row. With plain
          // letters its typeId stays 0.
          if (!types.empty() && in.Below(2)) {
            const TextfileUserType& t = types[in.Below(static_cast<int>(types.size()))];
            cell.typeId = t.mId;
            letters = t.mLetters;
          } else {
            letters.clear();
            const int n = 1 + in.Below(3);
            for (int k = 0; k < n; ++k) letters += kLetters[in.Below(11)];
          }
        }
        for (char l : letters) cell.values.push_back(MakeValue(in, l));
        row.push_back(cell);
      }
      r.rows.push_back(row);
    }
  }

  {
    // The block ends the writer's life before the same path is opened for reading.
    stream out;
    if (out.Open(false, path.c_str(), floatsAsText ? stream::kFloatsAsText : 0)) return "open for writing";
    out.DeclareUserTypes(types);
    std::vector<xcore::textfile::ConstValueRef> refs;
    std::vector<std::uint64_t> storage;
    for (const RecordPlan& r : records) {
      const TextfileError* e = out.Record(r.name.c_str(), static_cast<int>(r.rows.size()), [&](int i) -> const TextfileError* {
        for (std::size_t c = 0; c < r.columns.size(); ++c) {
          const RecordPlan::Cell& cell = r.rows[i][c];
          WriteValues(cell.values, refs, storage);
          const ColumnPlan& col = r.columns[c];
          const std::string name = col.dynamic ? col.name + ":?" : col.name;
          const std::uint32_t id = col.dynamic ? cell.typeId : col.typeId;
          // An error stops the row at once and comes back through Record. refs and storage are
          // refilled for every cell, so the values must be used up within this call.
          if (auto e = out.WriteFieldValues(id, name.c_str(), refs.data(), static_cast<int>(refs.size()))) return e;
        }
        return nullptr;
      });
      if (e) return std::string("write: ") + e->mMessage;
    }
    // Closed by hand because an error that shows only at closing would otherwise go unreported.
    if (const TextfileError* e = out.Close()) return std::string("close: ") + e->mMessage;
  }

  stream s;
  const TextfileError* e = s.Open(true, path.c_str(), 0);
  bool anyRows = false;
  for (const RecordPlan& r : records) anyRows = anyRows || !r.rows.empty();
  // This has to come before the general error check: with no rows written, end of file from Open
  // is the right answer and anything else is the failure.
  if (!anyRows) return e == &err::kEndOfFile ? "" : "an empty file should end at once";
  if (e) return std::string("open for reading: ") + e->mMessage;
  // No header is requested in this loop. Open must leave the first one loaded, and each Record
  // call the one after its rows.
  for (const RecordPlan& r : records) {
    if (r.rows.empty()) continue;  // a record of no rows is not written
    if (r.name != s.GetRecordName()) return "record name " + r.name + " read as " + s.GetRecordName();
    if (s.GetRecordCount() != static_cast<int>(r.rows.size())) return "row count of " + r.name;
    std::string problem;
    e = s.Record(r.name.c_str(), s.GetRecordCount(), [&](int i) -> const TextfileError* {
      for (std::size_t c = 0; c < r.columns.size(); ++c) {
        const RecordPlan::Cell& cell = r.rows[i][c];
        const ColumnPlan& col = r.columns[c];
        const std::string name = col.dynamic ? col.name + ":?" : col.name;
        if (col.dynamic) {
          std::uint32_t id = 0;
          if (auto e2 = s.ReadFieldUserType(name.c_str(), id)) return e2;
          // A mismatch is noted, not returned, so the remaining cells are still read; the message
          // is looked at once the record is done.
          if (id != cell.typeId) problem = "cell type of " + name;
        }
        // Both are sized before refs takes addresses into them, and raw starts at zero so that a
        // value left unread does not hold stray bytes.
        std::vector<std::uint64_t> raw(cell.values.size(), 0);
        std::vector<std::string> texts(cell.values.size());
        std::vector<ValueRef> refs;
        for (std::size_t k = 0; k < cell.values.size(); ++k) {
          const Value& v = cell.values[k];
          value_kind kind = value_kind::S32;
          void* p = &raw[k];
          // Must pair letters with kinds exactly as WriteValues does, or values would be read back
          // as a kind they were not written as.
          switch (v.letter) {
            case 'c': kind = v.asBool ? value_kind::Bool : value_kind::S8; break;
            case 'C': kind = value_kind::S16; break;
            case 'd': kind = value_kind::S32; break;
            case 'D': kind = value_kind::S64; break;
            case 'h': kind = value_kind::U8; break;
            case 'H': kind = value_kind::U16; break;
            case 'g': kind = value_kind::U32; break;
            case 'G': kind = value_kind::U64; break;
            case 'f': kind = value_kind::Float; break;
            case 'F': kind = value_kind::Double; break;
            default: kind = value_kind::String; p = &texts[k]; break;
          }
          refs.push_back({kind, p, 0});
        }
        // Asks with type id 0 even where the cell was written under a user type.
        if (auto e2 = s.ReadFieldValues(0, name.c_str(), refs.data(), static_cast<int>(refs.size()))) return e2;
        for (std::size_t k = 0; k < cell.values.size() && problem.empty(); ++k)
          if (!SameValue(cell.values[k], raw[k], texts[k], floatsAsText))
            problem = "value " + std::to_string(k) + " of " + name + " in row " + std::to_string(i) + " of " + r.name;
      }
      return nullptr;
    });
    if (e) return std::string("read: ") + e->mMessage;
    if (!problem.empty()) return problem;
  }
  // Every planned record has matched by now, so anything left in the file is surplus.
  if (!s.IsEndOfFile()) return "more records than written";
  return "";
}

}  // namespace textfile_fuzz
