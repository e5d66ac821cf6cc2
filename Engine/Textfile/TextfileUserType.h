#pragma once
#include <cstdint>

#include "Engine/Textfile/Crc32.h"

namespace xcore::textfile {

// One of the eleven type letters: c C d D h H g G f F s.
constexpr bool IsTypeLetter(char c) {
  switch (c) {
    case 'c': case 'C': case 'd': case 'D': case 'h': case 'H':
    case 'g': case 'G': case 'f': case 'F': case 's':
      return true;
    default:
      return false;
  }
}

// A named run of type letters ("VECTOR3" = "fff"). Its id is the CRC of the
// name, so ids can be computed at compile time:
//   static constexpr TextfileUserType kVector3("VECTOR3", "fff");
struct TextfileUserType {
  char mName[32] = {};
  char mLetters[32] = {};
  std::uint32_t mId = 0;
  std::int32_t mNameLength = 0;   // characters of the name (more than 31: not declarable)
  std::int32_t mLetterCount = 0;  // letters (more than 31: not declarable)

  constexpr TextfileUserType() = default;
  constexpr TextfileUserType(const char* name, const char* letters) {
    while (name[mNameLength]) {
      if (mNameLength < 31) mName[mNameLength] = name[mNameLength];
      ++mNameLength;
    }
    while (letters[mLetterCount]) {
      if (mLetterCount < 31) mLetters[mLetterCount] = letters[mLetterCount];
      ++mLetterCount;
    }
    mId = Crc32(mName, static_cast<unsigned>(mNameLength < 31 ? mNameLength : 31));
  }

  // A name of 1 to 31 characters without ':', ' ' or '>', and 0 to 31
  // letters of the eleven: what a user-type block can carry.
  constexpr bool IsWritable() const {
    if (mNameLength < 1 || mNameLength > 31 || mLetterCount > 31) return false;
    for (int i = 0; i < mNameLength; ++i) {
      char c = mName[i];
      if (c == ':' || c == '>' || c == '<' || c == '[' || c == '/' || c <= ' ' || c == 127) return false;
    }
    for (int i = 0; i < mLetterCount; ++i)
      if (!IsTypeLetter(mLetters[i])) return false;
    return true;
  }
};

}  // namespace xcore::textfile

using xcore::textfile::TextfileUserType;
