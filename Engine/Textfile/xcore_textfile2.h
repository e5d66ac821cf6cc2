#pragma once
// xcore::textfile::stream writes and reads typed text record files: levels,
// archetypes, "Config.txt", state-machine templates, navigation meshes and
// sprite sheets are all stored in this format.
//
// A file is a run of records. Each record has a name and a row count, a
// column line naming and typing its columns, and rows of values aligned in
// columns. A type is a run of letters, one per value (c C d D h H g G f F s);
// a file may declare user types, names standing for a run of letters, that a
// column (name;TYPE) or a single cell of a "?" column (;TYPE values...) uses.
//
// Writing:
//   xcore::textfile::stream file;
//   if (auto e = file.Open(false, "Assets/Serialization/x.txt", stream::kFloatsAsText)) ...
//   file.DeclareUserType(TextfileUserType("VECTOR3", "fff"));
//   file.Record("Properties", int(rows.size()), [&](int i) -> const TextfileError* {
//     if (auto e = file.WriteField(0, "Name", rows[i].name)) return e;
//     return file.WriteField(kVector3.mId, "Value:?", v.x, v.y, v.z);
//   });
//   const TextfileError* e = file.Close();  // commits the file; null on success
// The file is written to a temporary and renamed over the target at Close()
// (or destruction) only if no error was met; otherwise the old file stays.
//
// Reading:
//   xcore::textfile::stream file;
//   if (auto e = file.Open(true, path, 0)) ...   // also reads the first header
//   while (!file.IsEndOfFile()) {
//     file.GetRecordName(); file.GetRecordCount();
//     e = file.Record("Properties", file.GetRecordCount(), [&](int i) {
//       std::uint32_t type = 0;
//       if (auto e = file.ReadField(0, "Name", rows[i].name)) return e;
//       if (auto e = file.ReadFieldUserType("Value:?", type)) return e;
//       return file.ReadField(type, "Value:?", v.x, v.y, v.z);
//     });   // reads the rows, then the next header; the end of the file is success
//   }
// One row function can serve both directions by testing IsReading().
//
// Values are passed as references to the caller's variables: bool, int8_t,
// int16_t, int32_t, int64_t, uint8_t, uint16_t, uint32_t, uint64_t, float,
// double, std::string, and CharBuffer (a fixed character buffer). A "?"
// column ("Value:?") takes a different type in each row; other columns keep
// the letters of their first row. Every error is a pointer to a static
// TextfileError (null on success), compared by identity.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Engine/Textfile/AtomicFile.h"
#include "Engine/Textfile/Log.h"
#include "Engine/Textfile/TextfileError.h"
#include "Engine/Textfile/TextfileUserType.h"

namespace xcore::textfile {

// The kinds of value a field can pass; each maps to one letter.
enum class value_kind : std::uint8_t {
  Bool,        // c
  S8,          // c
  S16,         // C
  S32,         // d
  S64,         // D
  U8,          // h
  U16,         // H
  U32,         // g
  U64,         // G
  Float,       // f
  Double,      // F
  CharBuffer,  // s
  String,      // s
};

// The letter a kind is written with.
char LetterOfKind(value_kind kind);
// Whether a value of this kind can receive a value read for this letter.
bool KindAcceptsLetter(value_kind kind, char letter);

// A fixed character buffer: reading cuts a string to capacity - 1 characters
// and terminates it; writing takes the text up to its NUL (or the capacity).
struct CharBuffer {
  char* mData;
  std::size_t mCapacity;
};
template <std::size_t N>
CharBuffer MakeCharBuffer(char (&array)[N]) {
  return {array, N};
}

struct ConstValueRef {
  value_kind mKind;
  const void* mData;
  std::size_t mCapacity;  // CharBuffer only
};
struct ValueRef {
  value_kind mKind;
  void* mData;
  std::size_t mCapacity;  // CharBuffer only
};

namespace detail {
inline ConstValueRef In(const bool& v) { return {value_kind::Bool, &v, 0}; }
inline ConstValueRef In(const std::int8_t& v) { return {value_kind::S8, &v, 0}; }
inline ConstValueRef In(const std::int16_t& v) { return {value_kind::S16, &v, 0}; }
inline ConstValueRef In(const std::int32_t& v) { return {value_kind::S32, &v, 0}; }
inline ConstValueRef In(const std::int64_t& v) { return {value_kind::S64, &v, 0}; }
inline ConstValueRef In(const std::uint8_t& v) { return {value_kind::U8, &v, 0}; }
inline ConstValueRef In(const std::uint16_t& v) { return {value_kind::U16, &v, 0}; }
inline ConstValueRef In(const std::uint32_t& v) { return {value_kind::U32, &v, 0}; }
inline ConstValueRef In(const std::uint64_t& v) { return {value_kind::U64, &v, 0}; }
inline ConstValueRef In(const float& v) { return {value_kind::Float, &v, 0}; }
inline ConstValueRef In(const double& v) { return {value_kind::Double, &v, 0}; }
inline ConstValueRef In(const std::string& v) { return {value_kind::String, &v, 0}; }
inline ConstValueRef In(const CharBuffer& v) { return {value_kind::CharBuffer, v.mData, v.mCapacity}; }

inline ValueRef Out(bool& v) { return {value_kind::Bool, &v, 0}; }
inline ValueRef Out(std::int8_t& v) { return {value_kind::S8, &v, 0}; }
inline ValueRef Out(std::int16_t& v) { return {value_kind::S16, &v, 0}; }
inline ValueRef Out(std::int32_t& v) { return {value_kind::S32, &v, 0}; }
inline ValueRef Out(std::int64_t& v) { return {value_kind::S64, &v, 0}; }
inline ValueRef Out(std::uint8_t& v) { return {value_kind::U8, &v, 0}; }
inline ValueRef Out(std::uint16_t& v) { return {value_kind::U16, &v, 0}; }
inline ValueRef Out(std::uint32_t& v) { return {value_kind::U32, &v, 0}; }
inline ValueRef Out(std::uint64_t& v) { return {value_kind::U64, &v, 0}; }
inline ValueRef Out(float& v) { return {value_kind::Float, &v, 0}; }
inline ValueRef Out(double& v) { return {value_kind::Double, &v, 0}; }
inline ValueRef Out(std::string& v) { return {value_kind::String, &v, 0}; }
inline ValueRef Out(CharBuffer v) { return {value_kind::CharBuffer, v.mData, v.mCapacity}; }
}  // namespace detail

class stream {
 public:
  // Open flags (writing): floats and doubles as decimal text rather than the
  // hexadecimal of their bits; byte-swapped (no effect on text).
  static constexpr unsigned kFloatsAsText = 1u;
  static constexpr unsigned kByteSwapped = 2u;
  // Rows are formatted in batches of this many and written once per batch.
  static constexpr int kRowsPerBatch = 64;
  // Most letters (values) of one column or cell.
  static constexpr int kMaxLetters = 31;
  // Longest path accepted, in bytes.
  static constexpr std::size_t kMaxPath = 511;

  stream();
  ~stream();
  stream(const stream&) = delete;
  stream& operator=(const stream&) = delete;

  // --- Opening and closing ------------------------------------------------
  // Reading opens the file, tells the text format from the binary variant
  // ("LION", "NOIL") and reads the first record header (and any user-type
  // block before it). An empty file gives the end-of-file error. Writing
  // starts a new file that replaces the target at Close().
  const TextfileError* Open(bool reading, const char* path, unsigned flags);
  const TextfileError* OpenForReading(const char* path);
  const TextfileError* OpenForWriting(const char* path, unsigned flags);
  // Reads from bytes already in memory, as OpenForReading reads a file
  // (tests and fuzzing).
  const TextfileError* OpenForReadingFromMemory(const void* data, std::size_t size);

  // Writing: fails if a record still misses rows, else flushes, closes and
  // renames the file into place; returns the first error met while writing
  // or committing (the old file then stays). Reading: closes; returns null.
  // Afterwards the stream holds no file. The destructor does the same.
  const TextfileError* Close();

  bool IsOpen() const;
  bool IsReading() const { return mReading; }
  bool IsBinary() const { return mBinary; }
  bool IsByteSwapped() const { return mByteSwapped; }
  // True once a read met the end of the file (a regular end at a header).
  bool IsEndOfFile() const { return mEndOfFile; }

  // --- User types -----------------------------------------------------------
  // Adds a type (a known id keeps its first definition) and returns its
  // position; -1 for a type a file cannot carry (see IsWritable). Types stay
  // known for the life of the stream, across Open calls, together with those
  // read from files; a type block is written once per file.
  int DeclareUserType(const TextfileUserType& type);
  void DeclareUserTypes(std::span<const TextfileUserType> types);
  // Declared or read types, in the order they became known.
  int GetUserTypeCount() const { return static_cast<int>(mUserTypes.size()); }
  const TextfileUserType& GetUserType(int position) const { return mUserTypes[position].mType; }
  // Null when the id is unknown.
  const TextfileUserType* FindUserType(std::uint32_t id) const;

  // --- Records ------------------------------------------------------------
  // Writing: starts a record of count rows (Record without a count writes
  // one row under a header without count) and calls rowFunction(i) for each
  // row index, followed by WriteLine. Reading: checks that the current
  // record is named name ("Unexpected record" otherwise, nothing read), then
  // ReadLine and rowFunction(i) for each row below count, then reads the
  // next header, whose end of file counts as success. The row function
  // returns the first error of its row or null; the first error stops it.
  template <class F>
  const TextfileError* Record(const char* name, int count, F&& rowFunction);
  template <class F>
  const TextfileError* Record(const char* name, F&& rowFunction);

  // The current record (reading): name and row count of the header read last.
  const char* GetRecordName() const { return mRecordName; }
  int GetRecordCount() const { return mRowCount; }
  int GetRowsDone() const { return mRowsDone; }

  // --- Writing --------------------------------------------------------------
  // Adds one field of the current row. The first row fixes the columns: a
  // name ending in ":?" makes a column whose type is given in each row
  // (userTypeId picks the cell's user type, 0 for plain letters); any other
  // name a column of the letters of its values, or of the user type
  // userTypeId. Later rows must add the same fields, in the same order.
  template <class... V>
  const TextfileError* WriteField(std::uint32_t userTypeId, const char* name, const V&... values) {
    static_assert(sizeof...(V) <= kMaxLetters, "a field holds at most 31 values");
    if constexpr (sizeof...(V) == 0) {
      return WriteFieldValues(userTypeId, name, nullptr, 0);
    } else {
      const ConstValueRef refs[] = {detail::In(values)...};
      return WriteFieldValues(userTypeId, name, refs, static_cast<int>(sizeof...(V)));
    }
  }
  const TextfileError* WriteFieldValues(std::uint32_t userTypeId, const char* name,
                                        const ConstValueRef* values, int count);
  // Ends the current row: buffers it, or writes the batch.
  const TextfileError* WriteLine();
  // Writes the declared types not yet in the file (WriteLine does this
  // before the first batch of a record).
  const TextfileError* WriteUserTypes();

  // --- Reading --------------------------------------------------------------
  // Reads any user-type block and the next record header. At the end of the
  // file: err::kEndOfFile, the regular end of reading.
  const TextfileError* ReadRecordHeader();
  // Reads the next row (the column line first, on the first row).
  const TextfileError* ReadLine();
  // Copies the field's values of the current row into the variables passed,
  // which must match the field's letters in number and kinds. userTypeId is
  // not used (it lets one call serve writing and reading).
  template <class... V>
  const TextfileError* ReadField(std::uint32_t userTypeId, const char* name, V&&... values) {
    static_assert(sizeof...(V) <= kMaxLetters, "a field holds at most 31 values");
    if constexpr (sizeof...(V) == 0) {
      return ReadFieldValues(userTypeId, name, nullptr, 0);
    } else {
      const ValueRef refs[] = {detail::Out(static_cast<V&&>(values))...};
      return ReadFieldValues(userTypeId, name, refs, static_cast<int>(sizeof...(V)));
    }
  }
  const TextfileError* ReadFieldValues(std::uint32_t userTypeId, const char* name,
                                       const ValueRef* values, int count);
  // The user-type id of the field's cell in the current row (0 for plain
  // letters). A request of its own: a later ReadField of the same field is
  // the next request of the row.
  const TextfileError* ReadFieldUserType(const char* name, std::uint32_t& userTypeId);

 private:
  struct UserTypeEntry {
    TextfileUserType mType;
    bool mWritten;
  };
  struct CellType {
    int mCount = 0;
    std::uint32_t mId = 0;
    int mUserType = -1;  // position of the user type, -1 for plain letters
    int mFirstValue = 0;
    char mLetters[32] = {};
  };
  struct WrittenValue {
    int mIntPart;
    int mLength;
    int mOffset;
  };
  struct Column {
    char mName[128] = {};
    int mNameLength = 0;
    int mValueCount = 0;  // -1 for a "?" column
    std::uint32_t mUserTypeId = 0;
    int mUserType = -1;
    char mLetters[32] = {};
    // Writing: cells of a "?" column and values of the buffered rows.
    std::vector<CellType> mCells;
    std::vector<WrittenValue> mValues;
    int mSubWidth[32] = {};
    int mSubIntWidth[32] = {};
    int mTagWidth = 0;
    int mValuesWidth = 0;
    int mWidth = 0;
    int mHeaderWidth = 0;
    int mWidestData = 0;
    // Reading: the current row's cell type and value offsets.
    CellType mCell;
    int mOffsets[32] = {};
  };

  const TextfileError* BeginWriteRecord(const char* name, int count, bool hasCount);
  const TextfileError* FinishRead();
  const TextfileError* Fail(const TextfileError& e);
  void LogFieldError(const TextfileError& e, const char* field, int line);
  const TextfileError* FormatValue(const ConstValueRef& value, char letter, WrittenValue& out);
  void EnsureArena(std::size_t bytes);
  const TextfileError* WriteBatch();
  void ComputeWidths(bool firstBatch);
  const TextfileError* WriteHeaderLines();
  const TextfileError* WriteRow(int row);
  const TextfileError* Put(const char* text, std::size_t length, const TextfileError& onFail);
  const TextfileError* PutChars(char c, int count, const TextfileError& onFail);
  void LogRecordError(const TextfileError& e, int line);
  void ResetForOpen();
  const TextfileError* FinishOpenForReading();

  // Reading helpers.
  int GetChar();
  const TextfileError* SkipBlanksAndComments(int& c);
  const TextfileError* SkipFrom(int& c);
  const TextfileError* ReadTextHeader();
  const TextfileError* ReadTextUserTypes(int& c);
  const TextfileError* CountRows(int& count);
  const TextfileError* ReadTextColumns();
  const TextfileError* ParseColumnEntry(const char* entry, int length, Column& column);
  const TextfileError* ReadTextRow();
  const TextfileError* ReadTextValue(char letter, Column& column, int index);
  const TextfileError* ReadBinaryHeader();
  const TextfileError* ReadBinaryColumns();
  const TextfileError* ReadBinaryRow();
  const TextfileError* ReadBinaryValue(char letter, Column& column, int index);
  const TextfileError* ReadBinaryCString(char* out, int capacity, int& length, bool& tooLong);
  int StoreValue(const void* data, int size);
  const TextfileError* FindField(const char* name, int& column);
  int AddUserType(const TextfileUserType& type);

  xcore::log::channel& mLog;
  const char* mChannelName;
  bool mLogOn = true;

  bool mOpen = false;
  bool mReading = false;
  bool mBinary = false;
  bool mByteSwapped = false;
  bool mFloatsAsText = false;
  bool mEndOfFile = false;

  char mRecordName[256] = {};
  int mRowCount = 0;
  bool mHasCount = false;
  bool mRecordOpen = false;  // writing: a record whose rows are not all written
  int mColumnCount = 0;
  int mRowsDone = 0;
  int mFieldIndex = 0;
  int mBatchStart = 0;  // writing: index of the first row of the buffered batch
  bool mRowValid = false;  // reading: the current row was read completely

  std::vector<Column> mColumns;
  std::vector<char> mArena;
  std::size_t mArenaUsed = 0;
  std::vector<UserTypeEntry> mUserTypes;
  std::unordered_map<std::uint32_t, int> mUserTypeIndex;
  std::vector<int> mFieldMap;

  // Writing.
  AtomicFile mOut;
  const TextfileError* mWriteError = nullptr;

  // Reading: the whole file, and the read position.
  std::vector<char> mData;
  std::size_t mPos = 0;
};

}  // namespace xcore::textfile

#include "Engine/Textfile/xcore_textfile2_inline.h"
