#pragma once
#include <cstdint>

#include "Engine/Property/Properties.h"

// A template record: one node transition inside every state that holds both
// nodes, from the node of type mStart to the node of type mEnd, taken when
// its NODE_CHECKER holds. Ints in memory, names in files.
struct TransitionNodePrefab {
  int32_t mStart = 0;    // NODE_TYPE
  int32_t mEnd = 0;      // NODE_TYPE
  int32_t mChecker = 0;  // NODE_CHECKER

  static const property::table& StaticPropertyTable();
  bool operator==(const TransitionNodePrefab&) const = default;
};
