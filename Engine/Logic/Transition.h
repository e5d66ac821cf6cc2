#pragma once
#include <cstdint>
#include <functional>

#include "Engine/Property/Properties.h"

class c_Logic;
class LogicState;

// An edge of a state machine: from mFromState (any state when null) to
// mToState, taken when its checker holds. mTo, mFrom and mCheckID are plain
// ints in its table, not names.
class Transition : public property::base {
 public:
  // Stores the two states and their types (mFrom 0 when `from` is null), the
  // checker, the owner and the TRANSITION_CHECKER id.
  Transition(LogicState* from, LogicState* to, std::function<bool()> checker, c_Logic* owner, int32_t checkId);
  Transition(const Transition&) = delete;
  Transition& operator=(const Transition&) = delete;
  ~Transition() override = default;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  LogicState* mToState = nullptr;
  LogicState* mFromState = nullptr;
  // STATE_TYPE of the target, and of the source (0 for any state).
  int32_t mTo = 0;
  int32_t mFrom = 0;
  // Evaluates the TRANSITION_CHECKER of its template record for the owner;
  // may be empty.
  std::function<bool()> mChecker;
  // TRANSITION_CHECKER.
  int32_t mCheckID = 0;
  c_Logic* mOwner = nullptr;
};
