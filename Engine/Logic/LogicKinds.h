#pragma once
// The one table from STATE_TYPE and NODE_TYPE values to the classes the
// machine builder creates for them. Only the classes that exist have rows;
// NONE, GENERIC and NONODE never make an object. Everything that needs the
// class of a type (the builder, the editor's lists) reads these tables.
//
// Adding a class: include its header in LogicKinds.cpp and add one row,
//   {STATE_TYPE::KEY, &Make<KeyState>},
// to kStateKinds (or a NODE_TYPE row to kNodeKinds).

#include <cstdint>
#include <span>

#include "Engine/Logic/LogicEnums.h"

class c_Logic;
class LogicState;
class LogicStateNode;

struct StateKind {
  STATE_TYPE type;
  LogicState* (*make)(c_Logic* owner);
};

struct NodeKind {
  NODE_TYPE type;
  LogicStateNode* (*make)(c_Logic* owner);
};

// The rows, in value order.
std::span<const StateKind> StateKinds();
std::span<const NodeKind> NodeKinds();

// A new object of the class of the type, owned by the caller, with `owner` as
// its owner; null for a type without a class. A state's mStateType is left
// for the builder to set; a node's mNodeType is its type.
LogicState* NewState(int32_t type, c_Logic* owner);
LogicStateNode* NewNode(int32_t type, c_Logic* owner);

// Rows that answer before the table's own, for tests that build machines of
// classes of their own (empty spans: none); a row without a maker stands for
// a type without a class. The spans must outlive their use.
void SetKindsForTesting(std::span<const StateKind> states, std::span<const NodeKind> nodes);
