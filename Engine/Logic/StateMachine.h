#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Logic/StateNodePrefab.h"
#include "Engine/Logic/TransitionNodePrefab.h"
#include "Engine/Logic/TransitionPrefab.h"
#include "Engine/Property/Properties.h"

class c_Logic;
class LogicState;
class StretchingState;
class Transition;

// A state machine: a template read from a file (its four template lists
// filled, no states) or a machine built from one for a c_Logic (its states,
// one of them current, and its transitions). Its table is the whole content
// of a template file.
class StateMachine : public property::base {
 public:
  // Takes the logic system's next machine id as its id and advances it (0
  // without a logic system); no owner, no states, empty lists.
  StateMachine();
  // A machine that belongs to nothing (one a script makes): id 0, the logic
  // system's next id left as it is.
  struct Detached {};
  explicit StateMachine(Detached) {}
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;
  // Deletes the states and transitions, and leaves a null entry in the logic
  // system's machine list where it stood (found by its stored position).
  ~StateMachine() override;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  // The current state when it is a StretchingState, else null.
  StretchingState* GetStrecthing() const;

  // A label; nothing looks machines up by it.
  int32_t id = 0;
  // Null in a template; not owned.
  c_Logic* mOwner = nullptr;
  // Null until the START state is built.
  LogicState* mCurrentState = nullptr;
  // Owned, in template order. An element may be null (a list grown by path).
  std::vector<LogicState*> mStateList;
  // Owned, in template order.
  std::vector<Transition*> mTransitions;
  // Template lists: STATE_TYPE values ("List of states") and the records.
  std::vector<int32_t> mStateTypes;
  std::vector<TransitionPrefab> mTransitionPrefabs;
  std::vector<StateNodePrefab> mStateNodePrefabs;
  std::vector<TransitionNodePrefab> mTransitionNodePrefabs;
  // True in every machine: the four template lists are written and shown,
  // "List of states(info)" is neither.
  bool mShowTemplate = true;
  // The machine's position in the logic system's machine list, or -1 when
  // it is not in it; its entry is nulled through it, without a search.
  int32_t mListIndex = -1;
};
