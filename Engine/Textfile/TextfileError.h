#pragma once
#include <cstdint>

namespace xcore::textfile {

// One error of the record-file stream. Operations return a pointer to one of
// the static records below, or null on success; callers compare by identity.
struct TextfileError {
  const char* mMessage;
  const char* mSource;    // "xcore_textfile2", or "xcore_textfile2_inline" for Record
  std::uint32_t mReserved;  // always 0
  std::uint32_t mCategory;  // kCategoryFailure or kCategoryState
  std::uint32_t mState;     // 1 for a failure, else one of the states below
};

inline constexpr std::uint32_t kCategoryFailure = 0xBADBADCDu;
inline constexpr std::uint32_t kCategoryState = 0x8ABA1299u;
inline constexpr std::uint32_t kStateFailure = 1;
inline constexpr std::uint32_t kStateFileNotFound = 2;
inline constexpr std::uint32_t kStateEndOfFile = 3;
inline constexpr std::uint32_t kStateWrongType = 4;
inline constexpr std::uint32_t kStateFloatForInteger = 5;
inline constexpr std::uint32_t kStateUnknownField = 6;

namespace err {
// Writing.
extern const TextfileError kOpenForWriting;   // "Fail to open a file for writting"
extern const TextfileError kFprintf;          // "Fail 'fprintf' writing the required data"
extern const TextfileError kFputc;            // "Fail 'fputc' writing the required data"
extern const TextfileError kFwrite;           // "Fail 'fwrite' writing the required data"
// A string value holding a double quote, which the text cannot carry.
extern const TextfileError kQuoteInString;
// A record closed (or a new one started) with fewer rows than its count, or
// a row beyond its count.
extern const TextfileError kRowCount;
// Opening and reading.
extern const TextfileError kFileNotFound;     // state 2
extern const TextfileError kOpenForReading;
extern const TextfileError kEndOfFile;        // state 3: regular at a record header
extern const TextfileError kReadFailed;
extern const TextfileError kUnexpectedSlash;
extern const TextfileError kHeaderOpen;
extern const TextfileError kHeaderClose;
extern const TextfileError kRecordNameTooLong;
extern const TextfileError kUserTypeName;
extern const TextfileError kUserTypeBlock;
extern const TextfileError kUserTypeLetters;
extern const TextfileError kTellFailed;
extern const TextfileError kDynamicHeaderEnd;
extern const TextfileError kDynamicNoRows;
extern const TextfileError kSeekFailed;
extern const TextfileError kNoColumns;
extern const TextfileError kColumnEntry;
extern const TextfileError kUnknownUserType;
extern const TextfileError kNoLetters;
extern const TextfileError kExpectingTypeDefinition;
extern const TextfileError kUnexpectedString;
extern const TextfileError kNumeric;
extern const TextfileError kFloatForInteger;  // state 5
extern const TextfileError kSeparator;
extern const TextfileError kFieldNotFound;    // state 6
extern const TextfileError kSkippingField;    // state 6
extern const TextfileError kWrongType;        // state 4
extern const TextfileError kUnexpectedRecord; // source xcore_textfile2_inline
}  // namespace err

}  // namespace xcore::textfile

using xcore::textfile::TextfileError;
