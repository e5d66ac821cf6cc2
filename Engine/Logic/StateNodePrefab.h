#pragma once
#include <cstdint>

#include "Engine/Property/Properties.h"

// A template record: one node (a NODE_TYPE) put into every state of one
// STATE_TYPE. Both fields are ints in memory and names in files.
struct StateNodePrefab {
  int32_t mBelongsTo = 0;  // STATE_TYPE
  int32_t mType = 0;       // NODE_TYPE

  static const property::table& StaticPropertyTable();
  bool operator==(const StateNodePrefab&) const = default;
};
