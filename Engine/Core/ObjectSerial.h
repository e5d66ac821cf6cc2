#pragma once
#include <cstdint>

// A number never handed out twice in one run. Script references carry the
// serial of the object they name, so a later object filed under the same ids
// (ids restart at every level load) is never taken for it.
uint64_t NewObjectSerial();

// A member holding its owner's serial: a new one when the owner is made or
// copied (a copy is another object), its own kept on assignment.
struct ObjectSerial {
  uint64_t value = NewObjectSerial();

  ObjectSerial() = default;
  ObjectSerial(const ObjectSerial&) : value(NewObjectSerial()) {}
  ObjectSerial& operator=(const ObjectSerial&) { return *this; }
};
