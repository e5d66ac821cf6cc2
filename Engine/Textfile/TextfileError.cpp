/*
 * Defines the error records that stream operations hand out by address. Two small builders fill in
 * the category and state, so each record below needs only its text and, for a state error, its
 * number. Callers recognise an error by comparing pointers, so there has to be exactly one object
 * for each, and copies would not compare equal. The records are built from constant expressions
 * and therefore exist before any code runs, including constructors of static objects.
 */
#include "Engine/Textfile/TextfileError.h"

namespace xcore::textfile::err {

namespace {
constexpr const char* kSource = "xcore_textfile2";
constexpr const char* kInlineSource = "xcore_textfile2_inline";
// A plain failure carries kStateFailure, so its state tells nothing more; which failure it was
// shows in the pointer or the message.
constexpr TextfileError Failure(const char* message, const char* source = kSource) {
  return {message, source, 0, kCategoryFailure, kStateFailure};
}
// A state error has a number of its own in mState, with the category set to kCategoryState so the
// number is not taken for a plain failure's 1.
constexpr TextfileError State(const char* message, std::uint32_t state) {
  return {message, kSource, 0, kCategoryState, state};
}
}  // namespace

const TextfileError kOpenForWriting = Failure("Fail to open a file for writting");
const TextfileError kFprintf = Failure("Fail 'fprintf' writing the required data");
const TextfileError kFputc = Failure("Fail 'fputc' writing the required data");
const TextfileError kFwrite = Failure("Fail 'fwrite' writing the required data");
const TextfileError kQuoteInString =
    Failure("A string value holds a double quote, which the file cannot carry");
const TextfileError kRowCount =
    Failure("The rows written do not match the row count of the record");
const TextfileError kFileNotFound =
    State("Fail to find the file in the specify directory", kStateFileNotFound);
const TextfileError kOpenForReading = Failure("Fail to open a file for reading");
// Also the regular end of a file: FinishRead compares against this address and turns it into
// success when no further record follows.
const TextfileError kEndOfFile =
    State("Found the end of the file unexpectedly while reading", kStateEndOfFile);
const TextfileError kReadFailed = Failure("Fail while reading the file, expected to read more data");
const TextfileError kUnexpectedSlash = Failure("Error reading file, unexpected symbol found [/]");
const TextfileError kHeaderOpen = Failure("Unable to find the right header symbol '['");
const TextfileError kHeaderClose =
    Failure("Fail reading the file. Expecting a '[' but didn't find it.");
const TextfileError kRecordNameTooLong =
    Failure("A record name was way too long, fail to read the file.");
const TextfileError kUserTypeName =
    Failure("Failed to find the termination character ':' for a user type");
const TextfileError kUserTypeBlock =
    Failure("Failed to find the termination character '>' for a user type block");
const TextfileError kUserTypeLetters = Failure("Found a non-atomic type in user type definition");
const TextfileError kTellFailed = Failure("Fail to get the cursor position in the file");
const TextfileError kDynamicHeaderEnd =
    Failure("Unexpected end of file while searching the [*] for the dynamic");
const TextfileError kDynamicNoRows =
    Failure("Unexpected end of file while counting rows for the dynamic table");
const TextfileError kSeekFailed =
    Failure("Fail to reposition the cursor back to the right place while reading the file");
const TextfileError kNoColumns = Failure("Unable to find the types");
const TextfileError kColumnEntry =
    Failure("Fail to read a column named, either string is too long or it has no types");
const TextfileError kUnknownUserType = Failure("Fail to find the user type for a column");
const TextfileError kNoLetters = Failure("Fail to read a column, type. not system types specified");
const TextfileError kExpectingTypeDefinition = Failure("Expecting a type definition");
const TextfileError kUnexpectedString = Failure("Unexpeced string value expecting something else");
const TextfileError kNumeric = Failure("Fail to read a numeric value");
const TextfileError kFloatForInteger =
    State("I found a floating point number while trying to load an interger value",
          kStateFloatForInteger);
const TextfileError kSeparator =
    Failure("Expecting a space separator but I got a different character");
// Shares its state number with kSkippingField, so only the address tells the two apart: this one
// comes with the first failed search for a name, the other with later requests that are passed
// over.
const TextfileError kFieldNotFound = State("Unable to find the filed requrested", kStateUnknownField);
const TextfileError kSkippingField = State("Skipping unkown field", kStateUnknownField);
const TextfileError kWrongType = State("Fail to find the correct type", kStateWrongType);
// The one record here that names the inline source instead of the default one.
const TextfileError kUnexpectedRecord = Failure("Unexpected record", kInlineSource);

}  // namespace xcore::textfile::err
