/*
 * Ties a machine to the logic system at both ends of its life and describes it to the property
 * system. The default constructor draws an id from the shared counter, and the destructor gives up
 * the list slot before freeing the transitions and states. One table serves templates and live
 * machines alike, with mShowTemplate choosing at run time which half is visible.
 */
#include "Engine/Logic/StateMachine.h"

#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/OwnedObjectList.h"
#include "Engine/Logic/Transition.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/PlayerStates/StretchingState.h"

StateMachine::StateMachine() {
  if (g_s_Logic) id = g_s_Logic->mNextStateMachineId++;
}

StateMachine::~StateMachine() {
  if (g_s_Logic) {
    std::vector<StateMachine*>& list = g_s_Logic->mStateMachines;
    // The slot must still hold this machine, so a stale position cannot null another machine's
    // entry. A machine that was never listed has -1 and fails the first test.
    if (mListIndex >= 0 && static_cast<size_t>(mListIndex) < list.size() && list[mListIndex] == this) {
      // Nulled, not erased: erasing would shift the later machines and make their mListIndex
      // values wrong.
      list[mListIndex] = nullptr;
    }
  }
  // Transitions only borrow the state pointers, so the states are freed once, by the next loop.
  // Null elements are harmless to delete.
  for (Transition* transition : mTransitions) delete transition;
  for (LogicState* state : mStateList) delete state;
  mTransitions.clear();
  mStateList.clear();
  mCurrentState = nullptr;
}

StretchingState* StateMachine::GetStrecthing() const { return dynamic_cast<StretchingState*>(mCurrentState); }

namespace {
namespace flags = property::flags;

// The template lists are written and shown while the template flag is set;
// the live states while it is clear.
constexpr uint64_t TemplateListFlags(const StateMachine& machine) {
  // The exact opposite of StateInfoFlags, so a given machine exposes either its template lists or
  // its live states, not both.
  return machine.mShowTemplate ? 0 : flags::m_isUnsaved | flags::m_isUnlisted;
}
constexpr uint64_t StateInfoFlags(const StateMachine& machine) {
  return machine.mShowTemplate ? flags::m_isUnsaved | flags::m_isUnlisted : 0;
}
}  // namespace

const property::table& StateMachine::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<StateMachine>("StateMachine",
      Member<&StateMachine::id>("id"),
      property::EnumList<&StateMachine::mStateTypes, kStateTypeNames>("List of states")
          .Flags<&TemplateListFlags>(),
      Member<&StateMachine::mStateNodePrefabs>("List of state nodes").Flags<&TemplateListFlags>(),
      Member<&StateMachine::mTransitionPrefabs>("List of transitions").Flags<&TemplateListFlags>(),
      Member<&StateMachine::mTransitionNodePrefabs>("List of transition nodes").Flags<&TemplateListFlags>(),
      property::OwnedObjectList<StateMachine, LogicState>(
          Member<&StateMachine::mStateList>("List of states(info)").Flags<&StateInfoFlags>()));
  return table;
}
