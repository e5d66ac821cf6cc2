/*
 * Captures an edge between two states and exposes its numbers as properties. The types are copied
 * from the states at construction, so mStateType must be set before, as c_Logic::BuildStates does;
 * the pointers are what c_Logic::Update follows.
 */
#include "Engine/Logic/Transition.h"

#include <utility>

#include "Engine/Logic/LogicState.h"

Transition::Transition(LogicState* from, LogicState* to, std::function<bool()> checker, c_Logic* owner,
                       int32_t checkId)
    : mToState(to),
      mFromState(from),
      mTo(to ? to->mStateType : 0),
      mFrom(from ? from->mStateType : 0),
      mChecker(std::move(checker)),
      mCheckID(checkId),
      mOwner(owner) {}

const property::table& Transition::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<Transition>("Transition",
      property::Member<&Transition::mTo>("mTo"),
      property::Member<&Transition::mFrom>("mFrom"),
      property::Member<&Transition::mCheckID>("mCheckID"));
  return table;
}
