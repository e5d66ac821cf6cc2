/*
 * Reads and writes records made of named, typed columns, as aligned text, and also reads a binary
 * form. When writing, BeginWriteRecord starts a record, field values are formatted into an arena
 * and listed per column, and WriteLine gathers rows into batches so that widths are known before
 * anything is put out. When reading, the whole input is held in memory, opening reads the first
 * record header, and ReadLine decodes one row into the arena, from which fields are copied out.
 * Both directions share the arena, the columns and the row counters. The first write error sticks
 * until Close, which then discards the output.
 */
#include "Engine/Textfile/xcore_textfile2.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace xcore::textfile {

namespace {

constexpr const char* kSource = "xcore_textfile2";

// Takes an int so that the -1 of GetChar can be passed in; it is no blank, which lets skipping
// loops stop at the end of the data. The set is fixed and does not depend on the locale.
bool IsBlank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
// Both cases of the letters are taken, and the end marker -1 gives false, so a digit loop ends
// with the data.
bool IsHexDigit(int c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// These three groups and 's' cover all eleven letters. ReadTextValue picks its conversion and its
// warnings by them.
bool IsFloatLetter(char l) { return l == 'f' || l == 'F'; }
bool IsSignedLetter(char l) { return l == 'c' || l == 'C' || l == 'd' || l == 'D'; }
bool IsUnsignedLetter(char l) { return l == 'h' || l == 'H' || l == 'g' || l == 'G'; }

// Characters of a column entry in the column line.
bool IsEntryChar(int c) {
  // Anything outside this set, such as a blank or the closing brace, ends an entry while the
  // column line is read.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_' || c == ':' ||
         c == ';' || c == '<' || c == '>' || c == '?';
}
// Characters a written column name may hold (an entry less ':', ';', '?').
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_' || c == '<' ||
         c == '>';
}

// An 's' has no fixed size and gives 0; the value readers deal with strings before they ask for a
// size.
int LetterSize(char l) {
  switch (l) {
    case 'c': case 'h': return 1;
    case 'C': case 'H': return 2;
    case 'd': case 'f': case 'g': return 4;
    case 'D': case 'F': case 'G': return 8;
    default: return 0;
  }
}

// The largest value of a signed letter's type.
std::uint64_t SignedMaximum(char l) {
  // Asked only for signed letters, so the default case stands for 'D'.
  switch (l) {
    case 'c': return 127;
    case 'C': return 32767;
    case 'd': return 2147483647;
    default: return 9223372036854775807ull;
  }
}

// An empty run counts as valid. Callers that need at least one letter test for that themselves.
bool ValidLetters(const char* letters, int count) {
  for (int i = 0; i < count; ++i)
    if (!IsTypeLetter(letters[i])) return false;
  return true;
}

// A decimal text as the C library's strtod reads it: the longest valid
// prefix, 0 when there is none, and +-HUGE_VAL or +-0 for values out of range.
double ParseDouble(const char* text, int length) {
  // from_chars leaves the value untouched when the number is out of range, so overflow and
  // underflow have to be told apart by hand further down.
  double value = 0.0;
  auto r = std::from_chars(text, text + length, value);
  if (r.ec == std::errc::invalid_argument) return 0.0;
  if (r.ec != std::errc::result_out_of_range) return value;
  // Out of range: decide overflow or underflow by the decimal magnitude.
  const char* p = text;
  // Even for a number out of range, ptr marks the end of the text that formed it, so the scan
  // below never looks at characters behind the number.
  const char* end = r.ptr;
  bool negative = false;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  }
  // The power of ten of the first non-zero digit, before the exponent is added. "123.5e400" has
  // three integer digits, giving 2 + 400 = 402, an overflow; "0.001e-400" has two zeros after the
  // point, giving -3 - 400 = -403, an underflow.
  long magnitude = 0;
  int integerDigits = 0;
  while (p < end && *p == '0') ++p;
  while (p < end && IsDigit(*p)) {
    ++integerDigits;
    ++p;
  }
  if (integerDigits > 0) {
    magnitude = integerDigits - 1;
    if (p < end && *p == '.') ++p;
    while (p < end && IsDigit(*p)) ++p;
  } else {
    if (p < end && *p == '.') ++p;
    long zeros = 0;
    while (p < end && *p == '0') {
      ++zeros;
      ++p;
    }
    magnitude = -(zeros + 1);
    while (p < end && IsDigit(*p)) ++p;
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negativeExponent = false;
    if (p < end && (*p == '-' || *p == '+')) negativeExponent = *p++ == '-';
    long exponent = 0;
    while (p < end && IsDigit(*p)) {
      // Stops adding digits once the exponent has reached a million, so a very long one cannot
      // overflow the long. The size is far beyond need by then, as only the sign of the sum is
      // used.
      if (exponent < 1000000) exponent = exponent * 10 + (*p - '0');
      ++p;
    }
    magnitude += negativeExponent ? -exponent : exponent;
  }
  // Numbers out of range lie far from 1 on either side, so the sign of the magnitude is enough to
  // choose between infinity and zero. The sign of the text is kept even for zero.
  if (magnitude > 0) return negative ? -HUGE_VAL : HUGE_VAL;
  return negative ? -0.0 : 0.0;
}

// A double narrowed to float as the hardware rounds it, without the
// undefined conversion of values beyond the float range.
float NarrowToFloat(double d) {
  // The limit lies halfway between the largest float and 2 to the power of 128. Rounding to even
  // sends that midpoint up to infinity, hence ">="; anything below it still rounds to a finite
  // float. A NaN fails the comparison and takes the plain cast.
  if (std::fabs(d) >= 0x1.ffffffp+127) return d < 0 ? -HUGE_VALF : HUGE_VALF;
  return static_cast<float>(d);
}

// Copies the bytes instead of casting the pointer, so neither the alignment nor the type of the
// arena bytes matters.
template <class T>
T LoadRaw(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

// Bool shares 'c' with S8, so a bool is written as a one-byte integer and can be read from any 'c'
// column. CharBuffer and String both map to 's' and are interchangeable between writing and
// reading.
char LetterOfKind(value_kind kind) {
  switch (kind) {
    case value_kind::Bool: return 'c';
    case value_kind::S8: return 'c';
    case value_kind::S16: return 'C';
    case value_kind::S32: return 'd';
    case value_kind::S64: return 'D';
    case value_kind::U8: return 'h';
    case value_kind::U16: return 'H';
    case value_kind::U32: return 'g';
    case value_kind::U64: return 'G';
    case value_kind::Float: return 'f';
    case value_kind::Double: return 'F';
    case value_kind::CharBuffer: return 's';
    case value_kind::String: return 's';
  }
  // Reached only by a value that is none of the cases above. The zero it gives is no type letter
  // and so matches no column.
  return '\0';
}

// The match is exact and nothing is widened: a 'd' column is refused for an S64, whose letter is
// 'D'.
bool KindAcceptsLetter(value_kind kind, char letter) { return LetterOfKind(kind) == letter; }

// ---------------------------------------------------------------------------
// Construction, opening and closing

stream::stream() : mLog(xcore::log::TextfileChannel()), mChannelName(mLog.GetName()) {}

// The result of Close is dropped here. A writer that needs to know whether its file was committed
// has to call Close itself first.
stream::~stream() { Close(); }

bool stream::IsOpen() const { return mOpen; }

// Close comes first because it still needs the old mode, row counts and write error that are reset
// afterwards. Its result is lost, so reopening a stream hides an error of the previous file.
// Declared user types, column entries and the arena's memory are kept for the next file.
void stream::ResetForOpen() {
  Close();
  mReading = false;
  mBinary = false;
  mByteSwapped = false;
  mFloatsAsText = false;
  mEndOfFile = false;
  mRecordName[0] = '\0';
  mRowCount = 0;
  mHasCount = false;
  mRecordOpen = false;
  mColumnCount = 0;
  mRowsDone = 0;
  mFieldIndex = 0;
  mBatchStart = 0;
  mRowValid = false;
  mArenaUsed = 0;
  mWriteError = nullptr;
  mFieldMap.clear();
  mData.clear();
  mPos = 0;
}

const TextfileError* stream::Open(bool reading, const char* path, unsigned flags) {
  return reading ? OpenForReading(path) : OpenForWriting(path, flags);
}

const TextfileError* stream::OpenForWriting(const char* path, unsigned flags) {
  ResetForOpen();
  // The stream stays closed on failure, since mOpen is set only after this test. This error does
  // not stick either: a later open starts afresh.
  if (!path || std::strlen(path) > kMaxPath || !mOut.Open(path)) return &err::kOpenForWriting;
  mOpen = true;
  mFloatsAsText = (flags & kFloatsAsText) != 0;
  mByteSwapped = (flags & kByteSwapped) != 0;
  // The arena only ever grows here, so a stream used for several files keeps the size it has
  // reached.
  if (mArena.size() < 2048) mArena.resize(2048);
  // A new file holds none of the declared types yet.
  for (UserTypeEntry& t : mUserTypes) t.mWritten = false;
  return nullptr;
}

// Loads the whole file before parsing. lstat looks at the path itself and stat at what it leads
// to, so a missing path gives kFileNotFound, while a link whose target is gone exists for lstat
// and gives kOpenForReading.
const TextfileError* stream::OpenForReading(const char* path) {
  ResetForOpen();
  struct stat info;
  if (!path || lstat(path, &info) != 0) return &err::kFileNotFound;
  // Only regular files are read: a folder (which fopen would open) or a
  // pipe (which would block) is not a record file.
  if (std::strlen(path) > kMaxPath || stat(path, &info) != 0 || !S_ISREG(info.st_mode))
    return &err::kOpenForReading;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return &err::kOpenForReading;
  // The size is only a hint that saves regrowing. The loop below reads until the data ends, so a
  // file whose size has changed since stat is still taken as far as fread delivers it.
  mData.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[65536];
  for (;;) {
    std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
    mData.insert(mData.end(), chunk, chunk + n);
    if (n < sizeof chunk) break;
  }
  // A short read means either the end or an error, and only ferror tells which. It has to be asked
  // before fclose, after which the handle must not be used.
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    mData.clear();
    return &err::kReadFailed;
  }
  return FinishOpenForReading();
}

// The bytes are copied, so the caller's memory is not needed after the call returns.
const TextfileError* stream::OpenForReadingFromMemory(const void* data, std::size_t size) {
  ResetForOpen();
  const char* bytes = static_cast<const char*>(data);
  mData.assign(bytes, bytes + size);
  return FinishOpenForReading();
}

const TextfileError* stream::FinishOpenForReading() {
  // ReadRecordHeader refuses a stream that is not open for reading, so both flags are set before
  // it is called and taken back if it fails.
  mOpen = true;
  mReading = true;
  mPos = 0;
  // The first four bytes decide the form. "LION" is binary in the machine's byte order, "NOIL" is
  // the same word reversed and means every number has to be swapped. For text nothing is consumed,
  // and parsing starts at the first byte.
  if (mData.size() >= 4 && std::memcmp(mData.data(), "LION", 4) == 0) {
    mBinary = true;
    mPos = 4;
  } else if (mData.size() >= 4 && std::memcmp(mData.data(), "NOIL", 4) == 0) {
    mBinary = true;
    mByteSwapped = true;
    mPos = 4;
  } else if (mData.size() < 4) {
    // Reading the magic met the end of the file, which then stays met: a
    // file this short cannot hold a record.
    mEndOfFile = true;
  }
  if (mArena.size() < 1048) mArena.resize(1048);
  // Opening includes the first header, so after success the record's name and row count are
  // already known. An empty file therefore fails to open, with kEndOfFile.
  if (const TextfileError* e = ReadRecordHeader()) {
    mOpen = false;
    mReading = false;
    mData.clear();
    return e;
  }
  return nullptr;
}

// Ends either direction. A second call finds mOpen cleared and returns null. For a writer the
// result is the first error of the whole session, including one from committing the file.
const TextfileError* stream::Close() {
  if (!mOpen) return nullptr;
  mOpen = false;
  if (mReading) {
    mReading = false;
    // clear alone keeps the memory, so the shrink request is what lets a large file's buffer go
    // while the stream object lives on.
    mData.clear();
    mData.shrink_to_fit();
    return nullptr;
  }
  // A record with fewer rows than its header promised would make the reader take what follows for
  // rows, so it counts as an error. After an earlier error the check is skipped, as that one is
  // reported already.
  if (!mWriteError && mRecordOpen && mRowsDone < mRowCount) {
    LogRecordError(err::kRowCount, __LINE__);
    Fail(err::kRowCount);
  }
  mRecordOpen = false;
  // Any error during writing drops the output as a whole; nothing is committed in part.
  if (mWriteError) {
    mOut.Discard();
  } else {
    switch (mOut.Commit()) {
      case AtomicFile::CommitResult::Done: break;
      case AtomicFile::CommitResult::FlushOrCloseFailed: Fail(err::kFwrite); break;
      case AtomicFile::CommitResult::RenameFailed: Fail(err::kOpenForWriting); break;
    }
  }
  // The error is taken out before it is cleared, so the caller gets it once and the stream starts
  // without one.
  const TextfileError* e = mWriteError;
  mWriteError = nullptr;
  return e;
}

// ---------------------------------------------------------------------------
// User types

int stream::AddUserType(const TextfileUserType& type) {
  auto found = mUserTypeIndex.find(type.mId);
  // The first type under an id wins. Adding the same name with other letters returns the earlier
  // position and leaves the earlier letters in force, which callers of both DeclareUserType and
  // the header readers have to expect.
  if (found != mUserTypeIndex.end()) return found->second;
  int position = static_cast<int>(mUserTypes.size());
  // Entries are only appended, so a position stays good for columns and cells that hold it. The
  // false flag queues the type for the next block that WriteUserTypes puts out.
  mUserTypes.push_back({type, false});
  mUserTypeIndex.emplace(type.mId, position);
  return position;
}

// Returns the type's position, or -1 for a type that a type block cannot carry, for instance one
// with an empty name or a colon in it.
int stream::DeclareUserType(const TextfileUserType& type) {
  if (!type.IsWritable()) return -1;
  TextfileUserType copy = type;
  // The id is computed again from the name because mId is a public field and may hold something
  // else, while the reader looks types up by the CRC of the name it finds in the file.
  copy.mId = Crc32(copy.mName, static_cast<std::size_t>(copy.mNameLength));
  return AddUserType(copy);
}

// Types that cannot be declared are passed over without a report; call DeclareUserType one by one
// to see the -1.
void stream::DeclareUserTypes(std::span<const TextfileUserType> types) {
  for (const TextfileUserType& t : types) DeclareUserType(t);
}

// The result points into the type table itself, so do not hold it across a call that may add a
// type. Null means the id is unknown.
const TextfileUserType* stream::FindUserType(std::uint32_t id) const {
  auto found = mUserTypeIndex.find(id);
  return found == mUserTypeIndex.end() ? nullptr : &mUserTypes[found->second].mType;
}

// ---------------------------------------------------------------------------
// Writing

const TextfileError* stream::Fail(const TextfileError& e) {
  // Keeps the first error and returns that one, even when called with another. Later errors are
  // mostly consequences of the first, and every write method returns early once one is set.
  if (!mWriteError) mWriteError = &e;
  return mWriteError;
}

// Only logs. It does not mark the stream as failed, so the write methods follow it with Fail,
// while the column readers use it on its own.
void stream::LogFieldError(const TextfileError& e, const char* field, int line) {
  if (mLogOn)
    mLog.Log(xcore::log::level::error, line, kSource, "%s [%s] of Record[%s]", e.mMessage, field,
             mRecordName);
}

void stream::LogRecordError(const TextfileError& e, int line) {
  if (mLogOn) mLog.Log(xcore::log::level::error, line, kSource, "%s of Record[%s]", e.mMessage, mRecordName);
}

void stream::EnsureArena(std::size_t bytes) {
  // Space is measured from mArenaUsed, not from the start. Growing may move the buffer, so any
  // pointer into it is stale after this call; values are therefore remembered as offsets.
  std::size_t free = mArena.size() - mArenaUsed;
  if (free >= bytes) return;
  std::size_t needed = mArenaUsed + bytes;
  std::size_t grown = mArena.size() + 4096;
  // Grows by at least 4096 bytes to avoid many small steps. With 2048 bytes, 2000 of them used,
  // and 3000 wanted, 5000 are needed, which rounds up to 8192 and beats 2048 + 4096 = 6144.
  mArena.resize(std::max(grown, (needed + 4095) / 4096 * 4096));
}

// Starts a record but puts nothing out: the header waits until the first batch is complete, when
// the columns and their widths are known. The previous record has to have all its rows by now.
const TextfileError* stream::BeginWriteRecord(const char* name, int count, bool hasCount) {
  if (mWriteError) return mWriteError;
  if (!mOpen || mReading) return &err::kOpenForWriting;
  if (mRecordOpen && mRowsDone < mRowCount) {
    LogRecordError(err::kRowCount, __LINE__);
    return Fail(err::kRowCount);
  }
  // A missing name counts as length 0 and is refused by the test below.
  std::size_t length = name ? std::strlen(name) : 0;
  // The header must read back as the same name: it ends at a blank, ":" or
  // "]", and a leading "/" would start a comment.
  bool readable = length >= 1 && length <= 255 && name[0] != '/';
  for (std::size_t i = 0; readable && i < length; ++i)
    readable = !IsBlank(static_cast<unsigned char>(name[i])) && name[i] != ':' && name[i] != ']';
  if (!readable) {
    // Logs the name that was passed in, because mRecordName still holds the previous record's name
    // at this point.
    if (mLogOn)
      mLog.Log(xcore::log::level::error, __LINE__, kSource, "%s [%s]", err::kRecordNameTooLong.mMessage,
               name ? name : "");
    return Fail(err::kRecordNameTooLong);
  }
  // The length is at most 255 here, so 256 bytes are copied with the NUL. It happens before the
  // count is checked so that the report of a bad count names the new record.
  std::memcpy(mRecordName, name, length + 1);
  if (count < 0) {
    LogRecordError(err::kRowCount, __LINE__);
    return Fail(err::kRowCount);
  }
  mRowCount = count;
  mHasCount = hasCount;
  mRowsDone = 0;
  mColumnCount = 0;
  mFieldIndex = 0;
  mBatchStart = 0;
  mArenaUsed = 0;
  // With a count of 0 no record is open afterwards, so a field or a line is refused with
  // kRowCount, and as headers go out with the first batch, such a record leaves nothing in the
  // file.
  mRecordOpen = count > 0;
  // The column entries themselves stay for reuse, and mColumnCount says how many are in use. Only
  // their cells and values are emptied, whose offsets refer to the arena that was just reset.
  for (Column& c : mColumns) {
    c.mCells.clear();
    c.mValues.clear();
  }
  return nullptr;
}

// Appends the text of one value to the arena and describes it in out: where it starts, its length,
// and the length of the part before the decimal point, by which WriteRow lines up floats. The
// result is null on every path.
const TextfileError* stream::FormatValue(const ConstValueRef& value, char letter, WrittenValue& out) {
  out.mOffset = static_cast<int>(mArenaUsed);
  if (value.mKind == value_kind::String || value.mKind == value_kind::CharBuffer) {
    const char* text;
    std::size_t length;
    if (value.mKind == value_kind::String) {
      // The length is taken from the C string, so a std::string with a NUL inside is written only
      // up to it.
      text = static_cast<const std::string*>(value.mData)->c_str();
      length = std::strlen(text);
    } else {
      text = static_cast<const char*>(value.mData);
      // The search stops at the capacity, so a buffer that is full and has no NUL is still read
      // within its bounds. A null pointer is written as an empty string.
      length = text ? strnlen(text, value.mCapacity) : 0;
    }
    // Room for the text, two quotes and the NUL, asked for before p is taken because the arena may
    // move. The text ab uses 5 bytes and has mLength 4, as the NUL is not counted.
    EnsureArena(length + 3);
    char* p = mArena.data() + mArenaUsed;
    p[0] = '"';
    if (length) std::memcpy(p + 1, text, length);
    p[length + 1] = '"';
    p[length + 2] = '\0';
    out.mLength = static_cast<int>(length + 2);
    out.mIntPart = out.mLength;
    mArenaUsed += length + 3;
    return nullptr;
  }
  EnsureArena(96);
  char* p = mArena.data() + mArenaUsed;
  const std::size_t cap = 96;
  int n = 0;
  switch (value.mKind) {
    case value_kind::Bool:
      n = xcore::string::Format(p, cap, "%d", *static_cast<const bool*>(value.mData) ? 1 : 0);
      break;
    // An int8_t is a signed char, which FormatArg takes as a number and not as a character, so
    // "%d" gives its decimal value.
    case value_kind::S8: n = xcore::string::Format(p, cap, "%d", *static_cast<const std::int8_t*>(value.mData)); break;
    case value_kind::S16: n = xcore::string::Format(p, cap, "%d", *static_cast<const std::int16_t*>(value.mData)); break;
    case value_kind::S32: n = xcore::string::Format(p, cap, "%d", *static_cast<const std::int32_t*>(value.mData)); break;
    case value_kind::S64: n = xcore::string::Format(p, cap, "%ld", *static_cast<const std::int64_t*>(value.mData)); break;
    // Unsigned values go out in hexadecimal behind a "#", so 255 becomes "#FF". The "#" is what
    // makes ReadTextValue take the digits as hexadecimal.
    case value_kind::U8: n = xcore::string::Format(p, cap, "#%X", *static_cast<const std::uint8_t*>(value.mData)); break;
    case value_kind::U16: n = xcore::string::Format(p, cap, "#%X", *static_cast<const std::uint16_t*>(value.mData)); break;
    case value_kind::U32: n = xcore::string::Format(p, cap, "#%X", *static_cast<const std::uint32_t*>(value.mData)); break;
    case value_kind::U64: n = xcore::string::Format(p, cap, "#%LX", *static_cast<const std::uint64_t*>(value.mData)); break;
    case value_kind::Float: {
      float f = *static_cast<const float*>(value.mData);
      // Unless the text form is asked for and holds up, a float is written as its bit pattern, 1.0
      // as "#3F800000". That brings back the exact value and is also the only form for infinities
      // and NaN, which the reader does not know as words.
      bool asText = false;
      if (mFloatsAsText && std::isfinite(f)) {
        n = xcore::string::Format(p, cap, "%Lg", static_cast<double>(f));
        // The reader takes neither an exponent sign "+" nor an exponent
        // without a point, and a float whose text reads back as another
        // float would lose its value: such floats go out as their bits.
        asText = !std::memchr(p, '+', static_cast<std::size_t>(n)) &&
                 !(std::memchr(p, 'e', static_cast<std::size_t>(n)) &&
                   !std::memchr(p, '.', static_cast<std::size_t>(n)));
        // Reads the text back with the very functions ReadTextValue uses. Comparing bytes rather
        // than values also tells -0.0 from 0.0.
        if (asText) {
          float back = NarrowToFloat(ParseDouble(p, n));
          asText = std::memcmp(&back, &f, sizeof f) == 0;
        }
      }
      if (!asText) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        n = xcore::string::Format(p, cap, "#%X", bits);
      }
      break;
    }
    case value_kind::Double: {
      double d = *static_cast<const double*>(value.mData);
      bool asText = false;
      if (mFloatsAsText && std::isfinite(d)) {
        n = xcore::string::Format(p, cap, "%Lg", d);
        asText = !std::memchr(p, '+', static_cast<std::size_t>(n)) &&
                 !(std::memchr(p, 'e', static_cast<std::size_t>(n)) &&
                   !std::memchr(p, '.', static_cast<std::size_t>(n)));
      }
      // Without the text form, or for a text the reader would not accept, the 64 bits are written:
      // 1.0 becomes "#3FF0000000000000".
      if (!asText) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        n = xcore::string::Format(p, cap, "#%LX", bits);
      }
      break;
    }
    default: break;
  }
  out.mLength = n;
  out.mIntPart = n;
  // For "12.5" the part before the point has length 2. A text without a point, a bit pattern
  // included, counts in full and so ends where the points of the others stand.
  if (IsFloatLetter(letter)) {
    const char* dot = static_cast<const char*>(std::memchr(p, '.', static_cast<std::size_t>(n)));
    if (dot) out.mIntPart = static_cast<int>(dot - p);
  }
  mArenaUsed += static_cast<std::size_t>(n) + 1;
  return nullptr;
}

// Adds one field to the current row. The first row defines the columns by the order of these
// calls; each later row has to repeat the same names in the same order, and for fixed columns the
// same letters and user type. Dynamic columns may change letters and type from row to row. Any
// refusal marks the whole stream as failed.
const TextfileError* stream::WriteFieldValues(std::uint32_t userTypeId, const char* name,
                                              const ConstValueRef* values, int count) {
  if (mWriteError) return mWriteError;
  if (!mOpen || mReading) return &err::kOpenForWriting;
  if (!name) name = "";
  if (!mRecordOpen || mRowsDone >= mRowCount) {
    LogFieldError(err::kRowCount, name, __LINE__);
    return Fail(err::kRowCount);
  }
  // Tested before the count is used to fill and compare the letter arrays.
  if (count < 0 || count > kMaxLetters) {
    LogFieldError(err::kWrongType, name, __LINE__);
    return Fail(err::kWrongType);
  }
  char letters[32] = {};
  for (int i = 0; i < count; ++i) letters[i] = LetterOfKind(values[i].mKind);

  // A name ending in ":?" asks for a dynamic column, and the mark is not part of the name: "pos:?"
  // is a column named pos.
  const char* dynamicMark = std::strstr(name, ":?");
  const bool dynamic = dynamicMark != nullptr;
  const std::size_t nameLength = dynamic ? static_cast<std::size_t>(dynamicMark - name) : std::strlen(name);

  int userType = -1;
  // An id of 0 means plain letters. Any other id has to belong to a type declared before this
  // call.
  if (userTypeId != 0) {
    auto found = mUserTypeIndex.find(userTypeId);
    if (found == mUserTypeIndex.end()) {
      LogFieldError(err::kUnknownUserType, name, __LINE__);
      return Fail(err::kUnknownUserType);
    }
    userType = found->second;
    const TextfileUserType& t = mUserTypes[userType].mType;
    // The file gives only the type's name for such a field, and the reader takes the letters from
    // the type. The values must therefore have exactly those letters, or they would be read back
    // wrongly.
    if (t.mLetterCount != count || std::memcmp(t.mLetters, letters, static_cast<std::size_t>(count)) != 0) {
      LogFieldError(err::kWrongType, name, __LINE__);
      return Fail(err::kWrongType);
    }
  }
  // Every cell must carry something a reader can see: a value, or the tag of
  // a "?" cell (a fixed column of a letterless type would make empty rows).
  if (count == 0 && (userTypeId == 0 || !dynamic)) {
    LogFieldError(err::kNoLetters, name, __LINE__);
    return Fail(err::kNoLetters);
  }

  Column* column;
  if (mRowsDone == 0) {
    // The limit of 127 characters is the same one that ParseColumnEntry sets when reading.
    bool validName = nameLength >= 1 && nameLength <= 127;
    for (std::size_t i = 0; validName && i < nameLength; ++i) validName = IsNameChar(name[i]);
    if (!validName) {
      LogFieldError(err::kColumnEntry, name, __LINE__);
      return Fail(err::kColumnEntry);
    }
    // Entries left from earlier records are used again; a new one is added only when a record has
    // more columns than any before it.
    if (mColumnCount == static_cast<int>(mColumns.size())) mColumns.emplace_back();
    column = &mColumns[mColumnCount];
    std::memcpy(column->mName, name, nameLength);
    column->mName[nameLength] = '\0';
    column->mNameLength = static_cast<int>(nameLength);
    // A value count of -1 marks the column as dynamic throughout the code. Its user type and
    // letters are then kept per cell, so those of the column stay empty.
    column->mValueCount = dynamic ? -1 : count;
    column->mUserTypeId = dynamic ? 0 : userTypeId;
    column->mUserType = dynamic ? -1 : userType;
    std::memset(column->mLetters, 0, sizeof column->mLetters);
    if (!dynamic) std::memcpy(column->mLetters, letters, static_cast<std::size_t>(count));
    column->mCells.clear();
    column->mValues.clear();
    ++mColumnCount;
  } else {
    // After the first row a field is matched by its position alone, with the name only confirming
    // it. There is no search, so a swapped order is an error.
    if (mFieldIndex >= mColumnCount) {
      LogFieldError(err::kFieldNotFound, name, __LINE__);
      return Fail(err::kFieldNotFound);
    }
    column = &mColumns[mFieldIndex];
    if (static_cast<std::size_t>(column->mNameLength) != nameLength ||
        std::memcmp(column->mName, name, nameLength) != 0 || (column->mValueCount < 0) != dynamic) {
      LogFieldError(err::kFieldNotFound, name, __LINE__);
      return Fail(err::kFieldNotFound);
    }
    if (!dynamic && (column->mValueCount != count || column->mUserTypeId != userTypeId ||
                     std::memcmp(column->mLetters, letters, static_cast<std::size_t>(count)) != 0)) {
      LogFieldError(err::kWrongType, name, __LINE__);
      return Fail(err::kWrongType);
    }
  }

  // Looks through all texts before any value is formatted. The text form has no escape for a
  // double quote, so one inside a string would end it early for the reader.
  for (int i = 0; i < count; ++i) {
    const char* text = nullptr;
    std::size_t length = 0;
    if (values[i].mKind == value_kind::String) {
      text = static_cast<const std::string*>(values[i].mData)->c_str();
      length = std::strlen(text);
    } else if (values[i].mKind == value_kind::CharBuffer && values[i].mData) {
      text = static_cast<const char*>(values[i].mData);
      length = strnlen(text, values[i].mCapacity);
    }
    if (text && std::memchr(text, '"', length)) {
      LogFieldError(err::kQuoteInString, name, __LINE__);
      return Fail(err::kQuoteInString);
    }
  }

  // Rows of a dynamic column may have different numbers of values, so the cell notes where its own
  // begin in the column's list. Fixed columns need no cell, as row times value count gives the
  // place.
  if (dynamic) {
    CellType cell;
    cell.mCount = count;
    cell.mId = userTypeId;
    cell.mUserType = userType;
    cell.mFirstValue = static_cast<int>(column->mValues.size());
    std::memcpy(cell.mLetters, letters, sizeof cell.mLetters);
    column->mCells.push_back(cell);
  }
  // Makes room once for the usual case; FormatValue still asks for what it needs, so longer
  // strings are fine.
  EnsureArena(2048);
  for (int i = 0; i < count; ++i) {
    WrittenValue v;
    FormatValue(values[i], letters[i], v);
    column->mValues.push_back(v);
  }
  // Counts the fields of the row; WriteLine compares it with the column count to find a row that
  // is too short.
  ++mFieldIndex;
  return nullptr;
}

// Ends the current row. The row stays in memory until its batch is full or the record is complete,
// so a failure of the output may show only several rows after the one that caused it.
const TextfileError* stream::WriteLine() {
  if (mWriteError) return mWriteError;
  if (!mOpen || mReading) return &err::kOpenForWriting;
  if (!mRecordOpen || mRowsDone >= mRowCount) {
    LogRecordError(err::kRowCount, __LINE__);
    return Fail(err::kRowCount);
  }
  if (mFieldIndex == 0 || mFieldIndex != mColumnCount) {
    // A row without fields, or one that misses fields of the first row.
    const char* missing = mFieldIndex < mColumnCount ? mColumns[mFieldIndex].mName : "";
    // Names the first column the row did not fill, or nothing if the row had no fields at all.
    LogFieldError(err::kFieldNotFound, missing, __LINE__);
    return Fail(err::kFieldNotFound);
  }
  ++mRowsDone;
  mFieldIndex = 0;
  if (mRowsDone == 1) {
    // Size the buffers for a whole batch of rows like this one, so the rest
    // of the record allocates nothing per row.
    std::size_t batchBytes = mArenaUsed * kRowsPerBatch + 4096;
    if (mArena.size() < batchBytes) mArena.resize(batchBytes);
    for (int c = 0; c < mColumnCount; ++c) {
      Column& column = mColumns[c];
      column.mValues.reserve(column.mValues.size() * kRowsPerBatch);
      if (column.mValueCount < 0) column.mCells.reserve(kRowsPerBatch);
    }
  }
  // Goes on to the output only for the last row of the record or a full batch.
  if (mRowsDone < mRowCount && mRowsDone % kRowsPerBatch != 0) return nullptr;
  if (const TextfileError* e = WriteBatch()) return Fail(*e);
  if (mRowsDone == mRowCount) mRecordOpen = false;
  return nullptr;
}

// Measures the rows gathered so far. Widths only grow from batch to batch, and the header has gone
// out with the first, so a wider value in a later batch moves that batch's columns out of line
// with it. The reader goes by blanks and not by positions, so this affects only the looks.
void stream::ComputeWidths(bool firstBatch) {
  const int rows = mRowsDone - mBatchStart;
  for (int c = 0; c < mColumnCount; ++c) {
    Column& col = mColumns[c];
    if (firstBatch) {
      // Column entries are reused between records, so the widths of the previous record have to go
      // before the first batch is measured.
      std::memset(col.mSubWidth, 0, sizeof col.mSubWidth);
      std::memset(col.mSubIntWidth, 0, sizeof col.mSubIntWidth);
      col.mTagWidth = col.mValuesWidth = col.mWidth = col.mHeaderWidth = col.mWidestData = 0;
    }
    int data = 0;
    if (col.mValueCount >= 0) {
      const int letters = col.mValueCount;
      for (int i = 0; i < letters; ++i) {
        const bool isFloat = IsFloatLetter(col.mLetters[i]);
        // The widest integer part has to be known over all rows before any full width is worked
        // out, hence two passes. For "1.25" and "100.5" it is 3; the widths are then 3 + 3 = 6 and
        // 3 + 2 = 5, so the value gets 6.
        if (isFloat)
          for (int r = 0; r < rows; ++r)
            col.mSubIntWidth[i] = std::max(col.mSubIntWidth[i], col.mValues[r * letters + i].mIntPart);
        for (int r = 0; r < rows; ++r) {
          const WrittenValue& v = col.mValues[r * letters + i];
          int w = isFloat ? col.mSubIntWidth[i] + v.mLength - v.mIntPart : v.mLength;
          col.mSubWidth[i] = std::max(col.mSubWidth[i], w);
        }
        data += col.mSubWidth[i];
      }
      // One blank stands between neighbouring values of a field.
      if (letters > 0) data += letters - 1;
      // The header entry is the name, a mark and the letters or the type's name: "pos:fff" needs 3
      // + 1 + 3 = 7.
      col.mHeaderWidth = col.mNameLength + 1 +
                         (col.mUserType >= 0 ? mUserTypes[col.mUserType].mType.mNameLength : letters);
    } else {
      for (int r = 0; r < rows; ++r) {
        const CellType& cell = col.mCells[r];
        // The tag of a dynamic cell is its mark plus the type's name or the letters.
        int tag = 1 + (cell.mUserType >= 0 ? mUserTypes[cell.mUserType].mType.mNameLength : cell.mCount);
        col.mTagWidth = std::max(col.mTagWidth, tag);
        int values = cell.mCount > 0 ? cell.mCount - 1 : 0;
        for (int i = 0; i < cell.mCount; ++i) values += col.mValues[cell.mFirstValue + i].mLength;
        col.mValuesWidth = std::max(col.mValuesWidth, values);
      }
      // The extra 1 is the blank between the tag and the values, which WriteRow puts after the
      // widest tag.
      data = col.mTagWidth + col.mValuesWidth + 1;
      col.mHeaderWidth = col.mNameLength + 2;
    }
    // Kept apart from mWidth, which may come from the header: the difference of the two is the
    // space WriteRow spreads around narrow data.
    col.mWidestData = std::max(col.mWidestData, data);
    col.mWidth = std::max(col.mWidth, std::max(data, col.mHeaderWidth));
  }
}

// The caller chooses the error to report. Its address is returned, so onFail has to be one of the
// static records and not a temporary.
const TextfileError* stream::Put(const char* text, std::size_t length, const TextfileError& onFail) {
  return mOut.Write(text, length) ? nullptr : &onFail;
}

// A count of zero or less writes nothing, so padding can be computed by plain subtraction.
const TextfileError* stream::PutChars(char c, int count, const TextfileError& onFail) {
  for (int i = 0; i < count; ++i)
    if (!mOut.PutChar(c)) return &onFail;
  return nullptr;
}

// Puts out a block with the types that no earlier block of this file holds, such as "< VECTOR3:fff
// >", and nothing if there are none. WriteBatch calls it ahead of a header, because the reader has
// to know a type before a column names it.
const TextfileError* stream::WriteUserTypes() {
  if (mWriteError) return mWriteError;
  if (!mOpen || mReading) return &err::kOpenForWriting;
  bool pending = false;
  for (const UserTypeEntry& t : mUserTypes) pending = pending || !t.mWritten;
  if (!pending) return nullptr;
  static const char kBlockStart[] = "\n// New Types\n< ";
  if (const TextfileError* e = Put(kBlockStart, sizeof kBlockStart - 1, err::kFwrite)) return Fail(*e);
  for (UserTypeEntry& t : mUserTypes) {
    if (t.mWritten) continue;
    // The longest entry is 31 + 1 + 31 characters and a blank, 64 in all, which fits with its NUL.
    char entry[80];
    int n = xcore::string::Format(entry, sizeof entry, "%s:%s ", t.mType.mName, t.mType.mLetters);
    if (const TextfileError* e = Put(entry, static_cast<std::size_t>(n), err::kFwrite)) return Fail(*e);
    t.mWritten = true;
  }
  if (const TextfileError* e = Put(">\n", 2, err::kFwrite)) return Fail(*e);
  return nullptr;
}

// Writes the record line, the column line padded to the measured widths, and a rule of dashes. The
// row count appears only if the record was begun with one; the reader takes a header without a
// count as one row.
const TextfileError* stream::WriteHeaderLines() {
  char text[512];
  int n = mHasCount ? xcore::string::Format(text, sizeof text, "\n[ %s : %d ]\n", mRecordName, mRowCount)
                    : xcore::string::Format(text, sizeof text, "\n[ %s ]\n", mRecordName);
  if (const TextfileError* e = Put(text, static_cast<std::size_t>(n), err::kFprintf)) return e;
  if (const TextfileError* e = Put("{ ", 2, err::kFwrite)) return e;
  for (int c = 0; c < mColumnCount; ++c) {
    const Column& col = mColumns[c];
    if (c > 0)
      if (const TextfileError* e = PutChars(' ', 2, err::kFputc)) return e;
    if (col.mValueCount < 0)
      n = xcore::string::Format(text, sizeof text, "%s:?", col.mName);
    else if (col.mUserType >= 0)
      n = xcore::string::Format(text, sizeof text, "%s;%s", col.mName, mUserTypes[col.mUserType].mType.mName);
    else
      n = xcore::string::Format(text, sizeof text, "%s:%s", col.mName, col.mLetters);
    if (const TextfileError* e = Put(text, static_cast<std::size_t>(n), err::kFprintf)) return e;
    // n is the length of the entry just written, and mWidth is at least that, since it includes
    // the header width.
    if (const TextfileError* e = PutChars(' ', col.mWidth - n, err::kFputc)) return e;
  }
  if (const TextfileError* e = Put(" }\n", 3, err::kFprintf)) return e;
  // The slashes make the rule a comment for the reader. They take up two characters, like "{ "
  // above and the two blanks that start each row, so all three line up.
  if (const TextfileError* e = Put("//", 2, err::kFwrite)) return e;
  for (int c = 0; c < mColumnCount; ++c) {
    if (c > 0)
      if (const TextfileError* e = PutChars(' ', 2, err::kFputc)) return e;
    if (const TextfileError* e = PutChars('-', mColumns[c].mWidth, err::kFputc)) return e;
  }
  return PutChars('\n', 1, err::kFputc);
}

// Writes one row of the current batch; row counts from the batch's start, as do the lists of cells
// and values.
const TextfileError* stream::WriteRow(int row) {
  if (const TextfileError* e = PutChars(' ', 2, err::kFputc)) return e;
  for (int c = 0; c < mColumnCount; ++c) {
    const Column& col = mColumns[c];
    if (c > 0)
      if (const TextfileError* e = PutChars(' ', 2, err::kFputc)) return e;
    if (col.mValueCount >= 0) {
      // Data narrower than the header is centred under it.
      const int k = col.mWidth - col.mWidestData;
      // Half of the spare space goes in front and the rest behind, so 5 spare characters become 2
      // and 3.
      if (const TextfileError* e = PutChars(' ', k / 2, err::kFputc)) return e;
      for (int i = 0; i < col.mValueCount; ++i) {
        const WrittenValue& v = col.mValues[row * col.mValueCount + i];
        const char* text = mArena.data() + v.mOffset;
        const char letter = col.mLetters[i];
        const int width = col.mSubWidth[i];
        if (i > 0)
          if (const TextfileError* e = PutChars(' ', 1, err::kFputc)) return e;
        // Stays 0 for strings, which are left-aligned and get all their padding behind them.
        int before = 0;
        if (IsFloatLetter(letter)) before = col.mSubIntWidth[i] - v.mIntPart;  // points line up
        else if (letter != 's') before = width - v.mLength;                   // right-aligned
        if (const TextfileError* e = PutChars(' ', before, err::kFputc)) return e;
        if (const TextfileError* e = Put(text, static_cast<std::size_t>(v.mLength), err::kFwrite)) return e;
        // Fills the value up to its width. With integer width 3 and full width 6, "1.25" gets 2
        // blanks in front and none behind, and "100.5" none in front and 1 behind.
        if (const TextfileError* e = PutChars(' ', width - before - v.mLength, err::kFputc)) return e;
      }
      if (const TextfileError* e = PutChars(' ', k - k / 2, err::kFputc)) return e;
    } else {
      const CellType& cell = col.mCells[row];
      char tag[64];
      int n = cell.mUserType >= 0
                  ? xcore::string::Format(tag, sizeof tag, ";%s", mUserTypes[cell.mUserType].mType.mName)
                  : xcore::string::Format(tag, sizeof tag, ":%s", cell.mLetters);
      if (const TextfileError* e = Put(tag, static_cast<std::size_t>(n), err::kFprintf)) return e;
      // Writes at least one blank even after the widest tag, which the reader needs because only a
      // blank ends a tag.
      if (const TextfileError* e = PutChars(' ', col.mTagWidth - n + 1, err::kFputc)) return e;
      // Counts the characters of this cell written so far, so the rest of the column can be filled
      // at the end.
      int used = col.mTagWidth + 1;
      for (int i = 0; i < cell.mCount; ++i) {
        const WrittenValue& v = col.mValues[cell.mFirstValue + i];
        if (i > 0) {
          if (const TextfileError* e = PutChars(' ', 1, err::kFputc)) return e;
          ++used;
        }
        if (const TextfileError* e = Put(mArena.data() + v.mOffset, static_cast<std::size_t>(v.mLength), err::kFwrite))
          return e;
        used += v.mLength;
      }
      if (const TextfileError* e = PutChars(' ', col.mWidth - used, err::kFputc)) return e;
    }
  }
  // The line end also closes the last number of the row: the reader accepts a number only if a
  // blank or a line end follows it.
  return Put("\n", 1, err::kFwrite);
}

// Puts out the gathered rows in a fixed order: widths first, since the header is padded with them,
// then new user types and the header if this is the record's first batch, then the rows.
const TextfileError* stream::WriteBatch() {
  const bool firstBatch = mBatchStart == 0;
  ComputeWidths(firstBatch);
  if (firstBatch) {
    if (const TextfileError* e = WriteUserTypes()) return e;
    if (const TextfileError* e = WriteHeaderLines()) return e;
  }
  const int rows = mRowsDone - mBatchStart;
  for (int r = 0; r < rows; ++r)
    if (const TextfileError* e = WriteRow(r)) return e;
  // Done only after the rows are out. The arena and the value lists have to be emptied together,
  // since the lists hold offsets into it.
  mBatchStart = mRowsDone;
  mArenaUsed = 0;
  for (int c = 0; c < mColumnCount; ++c) {
    mColumns[c].mCells.clear();
    mColumns[c].mValues.clear();
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Reading: characters

inline int stream::GetChar() {
  // The end is sticky: once it has been met, each call gives -1 until the stream is opened again.
  if (mEndOfFile) return -1;
  // The flag is set by trying to read past the last byte, not by taking it, so a stream can stand
  // at the very end without mEndOfFile being set.
  if (mPos >= mData.size()) {
    mEndOfFile = true;
    return -1;
  }
  const unsigned char c = static_cast<unsigned char>(mData[mPos++]);
  // Text is read with CR LF taken as one line end, wherever it stands; a
  // lone CR stays a character.
  if (c == '\r' && !mBinary && mPos < mData.size() && mData[mPos] == '\n') {
    ++mPos;
    return '\n';
  }
  return c;
}

// Works on the character already read into c and leaves in it the first one that belongs to
// neither a blank nor a comment. Reaching the end is an error here, so on success c always holds a
// real character.
const TextfileError* stream::SkipFrom(int& c) {
  for (;;) {
    if (c < 0) return &err::kEndOfFile;
    if (IsBlank(c)) {
      // A run of blanks at once (a CR LF pair is two blanks either way).
      const std::size_t size = mData.size();
      while (!mEndOfFile && mPos < size && IsBlank(static_cast<unsigned char>(mData[mPos]))) ++mPos;
      c = GetChar();
      continue;
    }
    if (c == '/') {
      int next = GetChar();
      if (next < 0) return &err::kEndOfFile;
      // Outside strings a slash can only start a comment, so a single one is refused.
      if (next != '/') return &err::kUnexpectedSlash;
      // Leaves c on the line end, which the next round skips as a blank, or on -1, which it
      // reports as the end.
      do c = GetChar();
      while (c >= 0 && c != '\n');
      continue;
    }
    return nullptr;
  }
}

const TextfileError* stream::SkipBlanksAndComments(int& c) {
  c = GetChar();
  return SkipFrom(c);
}

// ---------------------------------------------------------------------------
// Reading: headers

const TextfileError* stream::ReadRecordHeader() {
  // The name is empty whenever this fails: it is cleared here for the early returns and again
  // below, since the header readers may have filled part of it.
  mRecordName[0] = '\0';
  if (!mOpen || !mReading) return &err::kOpenForReading;
  // The row read last belongs to the record before, so its fields can no longer be asked for. In
  // text the cursor must already be past that record's rows; a leftover row is met as kHeaderOpen.
  mRowValid = false;
  if (mEndOfFile) return &err::kEndOfFile;
  const TextfileError* e = mBinary ? ReadBinaryHeader() : ReadTextHeader();
  if (e) {
    mRecordName[0] = '\0';
    return e;
  }
  // A row count of 0 is what makes the next ReadLine read the columns first. User types are not
  // reset and hold for the rest of the file.
  mRowsDone = 0;
  mColumnCount = 0;
  mFieldIndex = 0;
  mFieldMap.clear();
  return nullptr;
}

// Reads a type block whose "<" has been taken already, with entries such as "VECTOR3:fff", and
// leaves in c the first character after the block, which should be the "[" of the header.
const TextfileError* stream::ReadTextUserTypes(int& c) {
  if (const TextfileError* e = SkipBlanksAndComments(c)) return e;
  for (;;) {
    TextfileUserType type;
    int n = 0;
    for (;;) {
      if (c < 0) return &err::kEndOfFile;
      if (c == ':') break;
      // Tested before storing, so at most 31 characters go in and the last byte of the zeroed
      // array stays as the NUL.
      if (n == 31) return &err::kUserTypeName;
      type.mName[n++] = static_cast<char>(c);
      c = GetChar();
    }
    int m = 0;
    for (;;) {
      c = GetChar();
      if (c < 0) return &err::kEndOfFile;
      if (c == ' ' || c == '>') break;
      if (!IsTypeLetter(static_cast<char>(c))) return &err::kUserTypeLetters;
      if (m == 31) return &err::kUserTypeBlock;
      type.mLetters[m++] = static_cast<char>(c);
    }
    type.mNameLength = n;
    type.mLetterCount = m;
    type.mId = Crc32(type.mName, static_cast<std::size_t>(n));
    AddUserType(type);
    // A blank may be followed by another entry or by the closing ">". If the letters ran straight
    // into the ">", c holds it already and the block is over.
    if (c == ' ') {
      if (const TextfileError* e = SkipBlanksAndComments(c)) return e;
      if (c == '>') break;
      continue;
    }
    break;
  }
  return SkipBlanksAndComments(c);
}

// Reads "[ name ]" or "[ name : count ]", with an optional type block ahead of it. Blanks and
// comments may stand between the parts.
const TextfileError* stream::ReadTextHeader() {
  int c;
  if (const TextfileError* e = SkipBlanksAndComments(c)) return e;
  if (c == '<')
    if (const TextfileError* e = ReadTextUserTypes(c)) return e;
  if (c != '[') return &err::kHeaderOpen;
  if (const TextfileError* e = SkipBlanksAndComments(c)) return e;
  int n = 0;
  mRecordName[n++] = static_cast<char>(c);
  for (;;) {
    c = GetChar();
    if (c < 0) return &err::kEndOfFile;
    if (IsBlank(c) || c == ':' || c == ']') break;
    if (n == 255) return &err::kRecordNameTooLong;
    mRecordName[n++] = static_cast<char>(c);
  }
  mRecordName[n] = '\0';
  if (const TextfileError* e = SkipFrom(c)) return e;
  // A header without a count stands for a single row.
  int count = 1;
  bool hasCount = false;
  if (c == ':') {
    hasCount = true;
    c = GetChar();
    for (;;) {
      if (const TextfileError* e = SkipFrom(c)) return e;
      // Leading zeros are dropped one by one, so 007 is read as 7. A plain 0 is used up here as
      // well and ends in the last branch below.
      if (c != '0') break;
      c = GetChar();
    }
    if (c == '?') {
      // CountRows looks ahead without moving the cursor, so reading goes on right behind the "?".
      if (const TextfileError* e = CountRows(count)) return e;
      if (const TextfileError* e = SkipBlanksAndComments(c)) return e;
    } else if (IsDigit(c)) {
      // Kept in 64 bits and checked after every digit, so it passes the 32-bit limit by one digit
      // at most and cannot overflow itself.
      std::int64_t v = 0;
      while (IsDigit(c)) {
        v = v * 10 + (c - '0');
        // Nothing is sized from a count, but a count must be a count.
        if (v > std::numeric_limits<std::int32_t>::max()) return &err::kHeaderClose;
        c = GetChar();
      }
      count = static_cast<int>(v);
      if (const TextfileError* e = SkipFrom(c)) return e;
    } else {
      // Nothing but zeros came, or no number at all. With "]" next the count is 0; any other
      // character fails the test below.
      count = 0;
    }
  }
  if (c != ']') return &err::kHeaderClose;
  mRowCount = count;
  mHasCount = hasCount;
  return nullptr;
}

const TextfileError* stream::CountRows(int& count) {
  // Scans ahead from just after the "?" and comes back: the rest of the
  // header line and the column line are not rows (hence -2), nor are blank
  // and comment lines; counting stops at the next header.
  const std::size_t size = mData.size();
  // A copy of the cursor, so mPos stays where it is and the rows can be read afterwards.
  std::size_t pos = mPos;
  if (pos >= size) return &err::kDynamicHeaderEnd;
  // For a header line, a column line, a rule of dashes and the rows 1 and 2, the line ends bring
  // this to -1, 0, 1 and 2; the rule is skipped as a comment. The "[" of the next record then
  // stops the count at 2.
  long rows = -2;
  bool pending = true;
  while (pos < size) {
    if (mData[pos++] != '\n') continue;
    ++rows;
    pending = false;
    for (;;) {
      while (pos < size && IsBlank(static_cast<unsigned char>(mData[pos]))) ++pos;
      if (pos + 1 < size && mData[pos] == '/' && mData[pos + 1] == '/') {
        while (pos < size && mData[pos] != '\n') ++pos;
        continue;
      }
      break;
    }
    if (pos >= size) break;
    if (mData[pos] == '[') break;
    pending = true;
  }
  // The last line may end with the data instead of a line end, and is still a row.
  if (pos >= size && pending) ++rows;
  if (rows <= 0) return &err::kDynamicNoRows;
  if (rows > std::numeric_limits<std::int32_t>::max()) return &err::kHeaderClose;
  count = static_cast<int>(rows);
  return nullptr;
}

// ---------------------------------------------------------------------------
// Reading: columns and rows (text)

const TextfileError* stream::ParseColumnEntry(const char* entry, int length, Column& col) {
  // Splits an entry such as "pos:fff", "pos;VECTOR3" or "pos:?" at its first mark. The part before
  // it is the name, the part after it the type.
  int split = 0;
  while (split < length && entry[split] != ':' && entry[split] != ';') ++split;
  // An empty entry also ends up here, as the split is then at its end.
  if (split == length || split > 127) return &err::kColumnEntry;
  std::memcpy(col.mName, entry, static_cast<std::size_t>(split));
  col.mName[split] = '\0';
  col.mNameLength = split;
  col.mUserTypeId = 0;
  col.mUserType = -1;
  std::memset(col.mLetters, 0, sizeof col.mLetters);
  const char* rest = entry + split + 1;
  const int restLength = length - split - 1;
  if (entry[split] == ';') {
    // Types are found by the CRC of their name, so the type has to come from an earlier block in
    // the file or have been declared on this stream beforehand.
    std::uint32_t id = Crc32(rest, static_cast<std::size_t>(restLength));
    auto found = mUserTypeIndex.find(id);
    if (restLength == 0 || found == mUserTypeIndex.end()) return &err::kUnknownUserType;
    const TextfileUserType& t = mUserTypes[found->second].mType;
    // A fixed column without letters would make rows that read nothing.
    if (t.mLetterCount == 0) return &err::kNoLetters;
    col.mUserTypeId = id;
    col.mUserType = found->second;
    col.mValueCount = t.mLetterCount;
    std::memcpy(col.mLetters, t.mLetters, static_cast<std::size_t>(t.mLetterCount));
    return nullptr;
  }
  if (restLength == 1 && rest[0] == '?') {
    col.mValueCount = -1;
    return nullptr;
  }
  if (restLength == 0 || !ValidLetters(rest, restLength)) return &err::kNoLetters;
  if (restLength > kMaxLetters) return &err::kColumnEntry;
  std::memcpy(col.mLetters, rest, static_cast<std::size_t>(restLength));
  col.mValueCount = restLength;
  return nullptr;
}

// Reads the line between braces into mColumns. It has to have at least one column.
const TextfileError* stream::ReadTextColumns() {
  mColumnCount = 0;
  int c;
  if (const TextfileError* e = SkipBlanksAndComments(c)) return e;
  if (c != '{') return &err::kNoColumns;
  if (const TextfileError* e = SkipBlanksAndComments(c)) return e;
  for (;;) {
    char entry[256];
    int n = 0;
    const TextfileError* e = nullptr;
    while (IsEntryChar(c)) {
      if (n == 255) {
        e = &err::kColumnEntry;
        break;
      }
      entry[n++] = static_cast<char>(c);
      c = GetChar();
    }
    // Ended here because the report below prints the entry, even one that was cut for its length.
    entry[n] = '\0';
    if (!e && c < 0) return &err::kEndOfFile;  // the file ends inside the column line
    if (mColumnCount == static_cast<int>(mColumns.size())) mColumns.emplace_back();
    // A character that cannot be part of an entry gives an empty one, which is refused here; the
    // loop therefore cannot stay on the same character.
    if (!e) e = ParseColumnEntry(entry, n, mColumns[mColumnCount]);
    if (e) {
      LogFieldError(*e, entry, __LINE__);
      return e;
    }
    ++mColumnCount;
    if (const TextfileError* e2 = SkipFrom(c)) return e2;
    if (c == '}') return nullptr;
  }
}

// Appends a number to the arena at the next multiple of its size, which has to be a power of two:
// with 13 bytes used and size 4, (13 + 3) with the low two bits cleared gives 16. Returns an
// offset rather than a pointer, because the arena can move as later values are added.
int stream::StoreValue(const void* data, int size) {
  std::size_t offset = (mArenaUsed + static_cast<std::size_t>(size) - 1) & ~(static_cast<std::size_t>(size) - 1);
  if (offset + static_cast<std::size_t>(size) > mArena.size()) {
    std::size_t keep = mArenaUsed;
    mArenaUsed = offset;
    EnsureArena(static_cast<std::size_t>(size));
    mArenaUsed = keep;
  }
  std::memcpy(mArena.data() + offset, data, static_cast<std::size_t>(size));
  mArenaUsed = offset + static_cast<std::size_t>(size);
  return static_cast<int>(offset);
}

namespace {
// Stores the low bytes of an integer at the width of its letter.
template <class Store>
int StoreInteger(char letter, std::uint64_t v, Store&& store) {
  // Negative values arrive as the unsigned form of their 64 bits, and cutting off the upper bytes
  // leaves the right pattern: -1 becomes FF in one byte. A value too large loses its upper bits,
  // so 300 in one byte is stored as 44.
  switch (LetterSize(letter)) {
    case 1: { std::uint8_t x = static_cast<std::uint8_t>(v); return store(&x, 1); }
    case 2: { std::uint16_t x = static_cast<std::uint16_t>(v); return store(&x, 2); }
    case 4: { std::uint32_t x = static_cast<std::uint32_t>(v); return store(&x, 4); }
    default: return store(&v, 8);
  }
}
}  // namespace

// Reads one value, stores it in the arena in the size of its letter and notes the place in the
// column's offsets. The letter comes from the column or the cell's tag and decides which spellings
// are accepted.
const TextfileError* stream::ReadTextValue(char letter, Column& column, int index) {
  int c;
  if (const TextfileError* e = SkipBlanksAndComments(c)) return e;
  if (c == '"') {
    if (letter != 's') return &err::kUnexpectedString;
    std::size_t start = mArenaUsed;
    for (;;) {
      // Inside quotes each character is taken as it comes, so blanks, slashes and line ends are
      // part of the string. Only the closing quote ends it.
      c = GetChar();
      if (c < 0) return &err::kEndOfFile;
      if (c == '"') break;
      if (mArenaUsed + 2 > mArena.size()) EnsureArena(2);
      mArena[mArenaUsed++] = static_cast<char>(c);
    }
    if (mArenaUsed + 1 > mArena.size()) EnsureArena(1);
    mArena[mArenaUsed++] = '\0';
    column.mOffsets[index] = static_cast<int>(start);
    return nullptr;
  }
  // A string must come between double quotes; nothing else stands for one.
  if (letter == 's') return &err::kWrongType;

  char token[256];
  int n = 0;
  std::uint64_t bits = 0;
  bool hex = false;
  if (c == '#') {
    hex = true;
    for (;;) {
      c = GetChar();
      if (!IsHexDigit(c)) break;
      if (n == 255) return &err::kNumeric;
      token[n++] = static_cast<char>(c);
    }
    // A "#" needs at least one digit after it. More digits than 64 bits can hold give the largest
    // value, as from_chars leaves bits unchanged in that case.
    if (n == 0) return &err::kNumeric;
    if (std::from_chars(token, token + n, bits, 16).ec == std::errc::result_out_of_range)
      bits = std::numeric_limits<std::uint64_t>::max();
  } else {
    // A number starts with a minus or a digit, so "+5" and ".5" are refused.
    if (c != '-' && !IsDigit(c)) return &err::kNumeric;
    token[n++] = static_cast<char>(c);
    c = GetChar();
    while (IsDigit(c)) {
      if (n == 255) return &err::kNumeric;
      token[n++] = static_cast<char>(c);
      c = GetChar();
    }
    // An exponent is taken only after a point. In "1e-005" the token ends before the "e", which
    // then fails the separator test, and this is why FormatValue does not write such a text.
    if (c == '.') {
      do {
        if (n == 255) return &err::kNumeric;
        token[n++] = static_cast<char>(c);
        c = GetChar();
      } while (IsDigit(c) || c == '-' || c == 'e' || c == 'E');
    }
  }
  token[n] = '\0';
  auto store = [this](const void* p, int size) { return StoreValue(p, size); };
  int offset = 0;
  if (IsFloatLetter(letter)) {
    if (letter == 'f') {
      float f;
      if (hex) {
        // Hexadecimal digits are the bits of the float and not a number to convert: "#3F800000"
        // gives 1.0. Digits beyond 32 bits are cut off.
        std::uint32_t low = static_cast<std::uint32_t>(bits);
        std::memcpy(&f, &low, sizeof f);
      } else {
        f = NarrowToFloat(ParseDouble(token, n));
      }
      offset = StoreValue(&f, 4);
    } else {
      double d;
      if (hex) std::memcpy(&d, &bits, sizeof d);
      else d = ParseDouble(token, n);
      offset = StoreValue(&d, 8);
    }
  } else if (hex) {
    // The digits are taken as the pattern at the letter's width, so "#FF" in a 'c' column is -1.
    offset = StoreInteger(letter, bits, store);
  } else {
    // Any point is refused, even in 3.0, instead of dropping the fraction.
    if (std::memchr(token, '.', static_cast<std::size_t>(n))) return &err::kFloatForInteger;
    std::uint64_t v = 0;
    if (token[0] == '-') {
      std::int64_t s = 0;
      auto r = std::from_chars(token, token + n, s);
      if (r.ec == std::errc::result_out_of_range) s = std::numeric_limits<std::int64_t>::min();
      else if (r.ec != std::errc()) s = 0;  // a lone "-" reads 0
      v = static_cast<std::uint64_t>(s);
      if (IsUnsignedLetter(letter) && mLogOn)
        mLog.Log(xcore::log::level::warning, __LINE__, kSource,
                 "Reading a sign interger into a field which is unsign-int form this record [%s](%d)",
                 mRecordName, mRowsDone);
    } else {
      if (std::from_chars(token, token + n, v).ec == std::errc::result_out_of_range)
        v = std::numeric_limits<std::uint64_t>::max();
      if (IsSignedLetter(letter) && v >= SignedMaximum(letter) && mLogOn)
        mLog.Log(xcore::log::level::warning, __LINE__, kSource,
                 "Reading a sign interger but the value in the file exceeds the allow positive "
                 "interger portion in record [%s](%d)",
                 mRecordName, mRowsDone);
    }
    // A value that caused a warning is stored all the same, cut to the width: -1 in an 'h' column
    // becomes 255.
    offset = StoreInteger(letter, v, store);
  }
  if (c < 0) return &err::kEndOfFile;
  // The character after the number has been read already and is used up here. Only a blank or a
  // line end will do, so a tab or a comment right behind a number is refused.
  if (c != ' ' && c != '\n') return &err::kSeparator;
  column.mOffsets[index] = offset;
  return nullptr;
}

// Reads the values column by column. Skipping blanks crosses line ends, so a row is complete when
// each column has its values and not when the line ends.
const TextfileError* stream::ReadTextRow() {
  for (int i = 0; i < mColumnCount; ++i) {
    Column& col = mColumns[i];
    if (col.mValueCount < 0) {
      int c;
      if (const TextfileError* e = SkipBlanksAndComments(c)) return e;
      if (c != ':' && c != ';') return &err::kExpectingTypeDefinition;
      // Kept because c is overwritten while the tag is read, and the mark decides how the tag is
      // taken.
      const int mark = c;
      char tag[256];
      int n = 0;
      for (;;) {
        c = GetChar();
        if (c < 0) return &err::kEndOfFile;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
        if (n == 255) return mark == ';' ? &err::kUnknownUserType : &err::kNoLetters;
        tag[n++] = static_cast<char>(c);
      }
      // There is one cell per column, which each row overwrites, so the letters and the type of a
      // dynamic column are those of the current row only.
      CellType& cell = col.mCell;
      if (mark == ';') {
        std::uint32_t id = Crc32(tag, static_cast<std::size_t>(n));
        auto found = mUserTypeIndex.find(id);
        if (n == 0 || found == mUserTypeIndex.end()) return &err::kUnknownUserType;
        const TextfileUserType& t = mUserTypes[found->second].mType;
        cell.mId = id;
        cell.mUserType = found->second;
        cell.mCount = t.mLetterCount;
        std::memcpy(cell.mLetters, t.mLetters, sizeof cell.mLetters);
      } else {
        if (n == 0 || n > kMaxLetters || !ValidLetters(tag, n)) return &err::kNoLetters;
        cell.mId = 0;
        cell.mUserType = -1;
        cell.mCount = n;
        std::memset(cell.mLetters, 0, sizeof cell.mLetters);
        std::memcpy(cell.mLetters, tag, static_cast<std::size_t>(n));
      }
      // A type without letters reads nothing here; the tag alone is the cell's content.
      for (int k = 0; k < cell.mCount; ++k)
        if (const TextfileError* e = ReadTextValue(cell.mLetters[k], col, k)) return e;
    } else {
      for (int k = 0; k < col.mValueCount; ++k)
        if (const TextfileError* e = ReadTextValue(col.mLetters[k], col, k)) return e;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Reading: the binary variant

const TextfileError* stream::ReadBinaryCString(char* out, int capacity, int& length, bool& tooLong) {
  // Reads up to a zero byte. A text that is too long gives null with tooLong set, so callers have
  // to test both; this lets each of them report its own error.
  length = 0;
  tooLong = false;
  for (;;) {
    int b = GetChar();
    if (b < 0) return &err::kEndOfFile;
    if (b == 0) break;
    // Keeps one byte for the NUL. When this returns, out has no NUL yet and the rest of the text
    // is still unread.
    if (length == capacity - 1) {
      tooLong = true;
      return nullptr;
    }
    out[length++] = static_cast<char>(b);
  }
  out[length] = '\0';
  return nullptr;
}

// Looks for "[" and passes over any byte that is neither that nor a "<". After it come the name
// with its zero byte and a row count of four bytes.
const TextfileError* stream::ReadBinaryHeader() {
  for (;;) {
    int b = GetChar();
    if (b < 0) return &err::kEndOfFile;
    if (b == '[') break;
    if (b != '<') continue;
    // A user-type block: entries of name and letters, up to the next "[".
    for (;;) {
      // Only peeks at the next byte, so the "[" is left for the outer loop to take. As GetChar is
      // not involved, the end flag has to be set by hand.
      if (mPos >= mData.size()) {
        mEndOfFile = true;
        return &err::kEndOfFile;
      }
      if (mData[mPos] == '[') break;
      TextfileUserType type;
      int n = 0;
      bool tooLong = false;
      if (const TextfileError* e = ReadBinaryCString(type.mName, 32, n, tooLong)) return e;
      if (tooLong) return &err::kUserTypeName;
      int m = 0;
      if (const TextfileError* e = ReadBinaryCString(type.mLetters, 32, m, tooLong)) return e;
      if (tooLong) return &err::kUserTypeBlock;
      if (!ValidLetters(type.mLetters, m)) return &err::kUserTypeLetters;
      type.mNameLength = n;
      type.mLetterCount = m;
      type.mId = Crc32(type.mName, static_cast<std::size_t>(n));
      AddUserType(type);
    }
  }
  int n = 0;
  bool tooLong = false;
  if (const TextfileError* e = ReadBinaryCString(mRecordName, 256, n, tooLong)) return e;
  if (tooLong) return &err::kRecordNameTooLong;
  unsigned char bytes[4];
  for (unsigned char& b : bytes) {
    int c = GetChar();
    if (c < 0) return &err::kEndOfFile;
    b = static_cast<unsigned char>(c);
  }
  // The count is then taken in the machine's own byte order; files that start with "NOIL" need
  // their bytes turned round first.
  if (mByteSwapped) std::reverse(bytes, bytes + 4);
  std::int32_t count;
  std::memcpy(&count, bytes, 4);
  if (count < 0) return &err::kHeaderClose;
  mRowCount = count;
  mHasCount = true;
  return nullptr;
}

// The number of columns is a single byte, so there are at most 255. Each entry is a name, ended
// directly by its mark, and what belongs to the mark.
const TextfileError* stream::ReadBinaryColumns() {
  mColumnCount = 0;
  int columns = GetChar();
  if (columns < 0) return &err::kEndOfFile;
  // Rows of no columns would read nothing, however many the header counts.
  if (columns == 0) return &err::kNoColumns;
  for (int i = 0; i < columns; ++i) {
    if (mColumnCount == static_cast<int>(mColumns.size())) mColumns.emplace_back();
    Column& col = mColumns[mColumnCount];
    int n = 0;
    int mark;
    const TextfileError* e = nullptr;
    for (;;) {
      mark = GetChar();
      if (mark < 0) return &err::kEndOfFile;
      // Unlike in text, a "?" stands alone and marks a dynamic column without a colon in front.
      if (mark == ':' || mark == ';' || mark == '?') break;
      if (mark == 0 || n == 127) {
        e = &err::kColumnEntry;
        break;
      }
      col.mName[n++] = static_cast<char>(mark);
    }
    // Ended even after an error, because the name is printed in the report.
    col.mName[n] = '\0';
    col.mNameLength = n;
    col.mUserTypeId = 0;
    col.mUserType = -1;
    std::memset(col.mLetters, 0, sizeof col.mLetters);
    if (!e && mark == ':') {
      int m = 0;
      bool tooLong = false;
      if (const TextfileError* eof = ReadBinaryCString(col.mLetters, 32, m, tooLong)) return eof;
      if (tooLong) e = &err::kColumnEntry;
      else if (m == 0 || !ValidLetters(col.mLetters, m)) e = &err::kNoLetters;
      col.mValueCount = m;
    } else if (!e && mark == ';') {
      // A user type is given by its position in the type table, in one byte, and not by its name
      // as in text.
      int position = GetChar();
      if (position < 0) return &err::kEndOfFile;
      if (position >= static_cast<int>(mUserTypes.size())) {
        e = &err::kUnknownUserType;
      } else if (mUserTypes[position].mType.mLetterCount == 0) {
        e = &err::kNoLetters;
      } else {
        const TextfileUserType& t = mUserTypes[position].mType;
        col.mUserTypeId = t.mId;
        col.mUserType = position;
        col.mValueCount = t.mLetterCount;
        std::memcpy(col.mLetters, t.mLetters, sizeof col.mLetters);
      }
    } else if (!e) {
      col.mValueCount = -1;
    }
    if (e) {
      LogFieldError(*e, col.mName, __LINE__);
      return e;
    }
    ++mColumnCount;
  }
  return nullptr;
}

const TextfileError* stream::ReadBinaryValue(char letter, Column& column, int index) {
  if (letter == 's') {
    std::size_t start = mArenaUsed;
    for (;;) {
      int b = GetChar();
      if (b < 0) return &err::kEndOfFile;
      if (mArenaUsed + 1 > mArena.size()) EnsureArena(1);
      mArena[mArenaUsed++] = static_cast<char>(b);
      // Leaves only after the zero byte has been stored, so the string in the arena is already
      // terminated.
      if (b == 0) break;
    }
    column.mOffsets[index] = static_cast<int>(start);
    return nullptr;
  }
  const int size = LetterSize(letter);
  unsigned char bytes[8];
  for (int i = 0; i < size; ++i) {
    int b = GetChar();
    if (b < 0) return &err::kEndOfFile;
    bytes[i] = static_cast<unsigned char>(b);
  }
  // Reversed over the letter's own size, so a single byte stays as it is.
  if (mByteSwapped) std::reverse(bytes, bytes + size);
  column.mOffsets[index] = StoreValue(bytes, size);
  return nullptr;
}

const TextfileError* stream::ReadBinaryRow() {
  for (int i = 0; i < mColumnCount; ++i) {
    Column& col = mColumns[i];
    const char* letters = col.mLetters;
    int count = col.mValueCount;
    if (count < 0) {
      CellType& cell = col.mCell;
      // Cleared first because a mark other than ":" and ";" leaves the cell like this, with no
      // type and no values to read.
      cell.mId = 0;
      cell.mUserType = -1;
      cell.mCount = 0;
      std::memset(cell.mLetters, 0, sizeof cell.mLetters);
      int mark = GetChar();
      if (mark < 0) return &err::kEndOfFile;
      if (mark == ':') {
        int m = 0;
        bool tooLong = false;
        if (const TextfileError* e = ReadBinaryCString(cell.mLetters, 32, m, tooLong)) return e;
        if (tooLong || m == 0 || !ValidLetters(cell.mLetters, m)) return &err::kNoLetters;
        cell.mCount = m;
      } else if (mark == ';') {
        int position = GetChar();
        if (position < 0) return &err::kEndOfFile;
        if (position >= static_cast<int>(mUserTypes.size())) return &err::kUnknownUserType;
        const TextfileUserType& t = mUserTypes[position].mType;
        cell.mId = t.mId;
        cell.mUserType = position;
        cell.mCount = t.mLetterCount;
        std::memcpy(cell.mLetters, t.mLetters, sizeof cell.mLetters);
      }
      // From here on a dynamic column is read like a fixed one, with the letters of this row's
      // cell.
      letters = cell.mLetters;
      count = cell.mCount;
    }
    for (int k = 0; k < count; ++k)
      if (const TextfileError* e = ReadBinaryValue(letters[k], col, k)) return e;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Reading: rows and fields

const TextfileError* stream::ReadLine() {
  if (!mOpen || !mReading) return &err::kOpenForReading;
  // Stays false if anything below fails, so the fields of a row read only in part cannot be
  // fetched.
  mRowValid = false;
  if (mEndOfFile) return &err::kEndOfFile;
  // The columns are read together with the first row, not with the header.
  if (mRowsDone == 0) {
    if (const TextfileError* e = mBinary ? ReadBinaryColumns() : ReadTextColumns()) return e;
    mFieldMap.clear();
  }
  // The row before is overwritten, so its fields have to be fetched before the next call.
  mArenaUsed = 0;
  mFieldIndex = 0;
  if (const TextfileError* e = mBinary ? ReadBinaryRow() : ReadTextRow()) return e;
  // Counted before the fields are asked for, so FindField sees 1 during the first row and builds
  // its map then.
  ++mRowsDone;
  mFieldIndex = 0;
  mRowValid = true;
  return nullptr;
}

// Maps the current request to a column. In the first row the name is searched and the result is
// remembered by the order of the requests; in later rows only that order counts and the name is
// not looked at. The caller therefore has to ask for the same fields in the same order in every
// row.
const TextfileError* stream::FindField(const char* name, int& column) {
  column = -1;
  if (mRowsDone == 1) {
    const std::size_t length = std::strlen(name);
    // A request for "pos:?" also finds the column pos, whose stored name has no mark.
    const bool dynamic = length >= 2 && name[length - 2] == ':' && name[length - 1] == '?';
    int slot = -1;
    for (int c = 0; c < mColumnCount && slot < 0; ++c) {
      const Column& col = mColumns[c];
      const std::size_t n = static_cast<std::size_t>(col.mNameLength);
      if ((n == length && std::memcmp(col.mName, name, n) == 0) ||
          (dynamic && n == length - 2 && std::memcmp(col.mName, name, n) == 0))
        slot = c;
    }
    // A failed search is remembered too. Without its entry all later requests would be one place
    // off. It also means that the warning comes once, and later rows skip the field quietly.
    mFieldMap.push_back(slot);
    if (slot < 0) {
      if (mLogOn) mLog.Log(xcore::log::level::warning, __LINE__, kSource, "Unable to find the field %s", name);
      return &err::kFieldNotFound;
    }
  }
  // Met when a later row asks for more fields than the first one did.
  if (mFieldIndex >= static_cast<int>(mFieldMap.size())) return &err::kSkippingField;
  const int slot = mFieldMap[mFieldIndex];
  if (slot < 0 || slot >= mColumnCount) return &err::kSkippingField;
  column = slot;
  return nullptr;
}

// Copies one field of the current row into the caller's variables. The type id takes no part in
// it: the number and kinds of the values have to fit the letters exactly, and nothing is
// converted.
const TextfileError* stream::ReadFieldValues(std::uint32_t, const char* name, const ValueRef* values,
                                             int count) {
  if (!mOpen || !mReading) return &err::kOpenForReading;
  if (!name) name = "";
  if (!mRowValid) {
    // Each outcome moves on by one request, so a field that fails does not shift those after it.
    ++mFieldIndex;
    return mEndOfFile ? &err::kEndOfFile : &err::kSkippingField;
  }
  int index;
  if (const TextfileError* e = FindField(name, index)) {
    ++mFieldIndex;
    return e;
  }
  Column& col = mColumns[index];
  const bool dynamic = col.mValueCount < 0;
  // For a dynamic column the letters are those of this row, so the same request may fit in one row
  // and not in the next.
  const char* letters = dynamic ? col.mCell.mLetters : col.mLetters;
  const int letterCount = dynamic ? col.mCell.mCount : col.mValueCount;
  const char* problem = nullptr;
  if (letterCount != count) {
    problem = "Found the coloumn but the type count did not match. %s";
  } else {
    for (int i = 0; i < count && !problem; ++i)
      if (!KindAcceptsLetter(values[i].mKind, letters[i]))
        problem = "Found the coloumn but the types did not match. %s";
  }
  if (problem) {
    if (mLogOn) mLog.Log(xcore::log::level::warning, __LINE__, kSource, problem, name);
    // A fixed column keeps its letters in every row: a request that does
    // not fit them is skipped from the second row on.
    if (!dynamic && mRowsDone == 1) mFieldMap[mFieldIndex] = -1;
    ++mFieldIndex;
    return &err::kWrongType;
  }
  // Copying starts only after all values were checked, so a mismatch leaves every variable of the
  // caller as it was.
  for (int i = 0; i < count; ++i) {
    const char* src = mArena.data() + col.mOffsets[i];
    void* dst = values[i].mData;
    switch (values[i].mKind) {
      case value_kind::Bool: *static_cast<bool*>(dst) = LoadRaw<std::int8_t>(src) != 0; break;
      case value_kind::S8: case value_kind::U8: std::memcpy(dst, src, 1); break;
      case value_kind::S16: case value_kind::U16: std::memcpy(dst, src, 2); break;
      case value_kind::S32: case value_kind::U32: case value_kind::Float: std::memcpy(dst, src, 4); break;
      case value_kind::S64: case value_kind::U64: case value_kind::Double: std::memcpy(dst, src, 8); break;
      case value_kind::CharBuffer: {
        const std::size_t capacity = values[i].mCapacity;
        if (capacity == 0 || !dst) break;
        // Cuts to the buffer and leaves room for the NUL: with a capacity of 4, "abcdef" arrives
        // as "abc".
        const std::size_t n = strnlen(src, capacity - 1);
        std::memcpy(dst, src, n);
        static_cast<char*>(dst)[n] = '\0';
        break;
      }
      case value_kind::String: static_cast<std::string*>(dst)->assign(src); break;
    }
  }
  ++mFieldIndex;
  return nullptr;
}

// Tells which user type a field has, 0 for plain letters. It counts as a request like
// ReadFieldValues, so asking for the type and then the values takes two places in the order, and
// every row has to do the same.
const TextfileError* stream::ReadFieldUserType(const char* name, std::uint32_t& userTypeId) {
  userTypeId = 0;
  if (!mOpen || !mReading) return &err::kOpenForReading;
  if (!name) name = "";
  if (!mRowValid) {
    ++mFieldIndex;
    return mEndOfFile ? &err::kEndOfFile : &err::kSkippingField;
  }
  int index;
  const TextfileError* e = FindField(name, index);
  if (!e) {
    const Column& col = mColumns[index];
    userTypeId = col.mValueCount < 0 ? col.mCell.mId : col.mUserTypeId;
  }
  ++mFieldIndex;
  return e;
}

// Moves on to the next record after the last row. The end of the file counts as success and leaves
// the record name empty, by which the caller can tell it from a further record.
const TextfileError* stream::FinishRead() {
  const TextfileError* e = ReadRecordHeader();
  return e == &err::kEndOfFile ? nullptr : e;
}

}  // namespace xcore::textfile
