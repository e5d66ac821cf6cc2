#pragma once
#include <cstdint>

#include "Engine/Property/Properties.h"

// A template record: one transition between states, from the state of type
// mStart (any state when no such state is built) to the state of type mEnd,
// taken when its TRANSITION_CHECKER holds. Ints in memory, names in files.
struct TransitionPrefab {
  int32_t mStart = 0;    // STATE_TYPE
  int32_t mEnd = 0;      // STATE_TYPE
  int32_t mChecker = 0;  // TRANSITION_CHECKER

  static const property::table& StaticPropertyTable();
  bool operator==(const TransitionPrefab&) const = default;
};
