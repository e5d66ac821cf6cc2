// What a restart from a checkpoint does through scripts: every door, switch
// and key the player used is Reset from the player's list, which the script
// then empties; and the guards' return flags are cleared up to the first
// UNALERTED state of each machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/EnemyStates/PatrolState.h"
#include "Engine/EnemyStates/UnalertedState.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/ObjectiveStates/DoorState.h"
#include "Engine/ObjectiveStates/DoorSwitchState.h"
#include "Engine/ObjectiveStates/KeyState.h"
#include "tests/logic_lua/LogicLuaFixture.h"

namespace {

using logiclua::Eval;
using logiclua::LogicLuaTest;

using LogicLuaRestart = LogicLuaTest;

// The script's walk is the only thing that restores the three objects: it calls Reset on each list
// entry, then empties the list itself. The C++ side only compares the state before and after.
TEST_F(LogicLuaRestart, AScriptWalkingTheUsedListPutsDoorSwitchAndKeyBack) {
  BuildAndUse();
  Frames(400);  // the pan (no fade: 3 s) and the swing
  DoorState* doorState = StateIn<DoorState>(door);
  KeyState* keyState = StateIn<KeyState>(key);
  DoorSwitchState* switchState = StateIn<DoorSwitchState>(sw);
  // These checks prove the objects were really used. Each value is one the script has to change,
  // such as numOfLocks going from 0 back to 2, so a failure here stops the test before the later
  // checks could pass for nothing.
  ASSERT_TRUE(doorState->mUnlocked);
  ASSERT_TRUE(keyState->mCollected);
  ASSERT_TRUE(switchState->mActivated);
  ASSERT_FALSE(g_s_Graphics->doorPanActive);
  ASSERT_EQ(door->numOfLocks, 0);
  ASSERT_EQ(player->door_switch_key_list.size(), 3u);
  ASSERT_NE(TransformOf(door)->mRotation.y, 180.0f);

  // The type of each state is noted before its Reset and the list is replaced only after the loop,
  // so the joined text also shows that all three entries were visited.
  EXPECT_EQ(Eval("local player = GetPlayerEntity():fGetc_Logic() "
                 "local kinds = {} "
                 "for _, state in ipairs(player.door_switch_key_list) do "
                 "  kinds[#kinds + 1] = state.mStateType "
                 "  state:Reset() "
                 "end "
                 "player.door_switch_key_list = {} "
                 "return table.concat(kinds, ',')"),
            "22,21,20");  // key, switch, door: the order of use

  // The state pointers were taken before the script ran, so Reset has to restore the same objects
  // in place.
  EXPECT_FALSE(doorState->mUnlocked);
  EXPECT_EQ(TransformOf(door)->mRotation.y, 180.0f);
  EXPECT_FALSE(keyState->mCollected);
  EXPECT_TRUE(EntityOf(key)->GetComponent<c_Graphics>()->isActive);
  EXPECT_FALSE(switchState->mActivated);
  EXPECT_EQ(EntityOf(sw)->GetComponent<c_Graphics>()->model.directory, "DoorSwitchOff.fbxmvn");
  EXPECT_EQ(door->numOfLocks, 2);
  EXPECT_TRUE(player->door_switch_key_list.empty());
}

TEST_F(LogicLuaRestart, ReturnFlagsAreClearedUpToTheFirstUnalertedStateOfEachMachine) {
  enum Kind { kPatrol, kUnalerted };
  struct Machine {
    std::vector<Kind> states;
    // Runs parallel to states: entry j is the flag expected on state j after the call, so both
    // lists need the same length.
    std::vector<bool> returningAfter;
  };
  // In the first machine the patrol and the unalerted state are cleared and the walk stops,
  // leaving the last patrol true. The second stops at its first state; the third has no unalerted
  // state, so both are cleared.
  const std::vector<Machine> machines = {
      {{kPatrol, kUnalerted, kPatrol}, {false, false, true}},
      {{kUnalerted, kPatrol, kUnalerted}, {false, true, true}},
      {{kPatrol, kPatrol}, {false, false}},
  };
  std::vector<std::vector<LogicState*>> built;
  for (size_t i = 0; i < machines.size(); ++i) {
    c_Logic* guard = AddLogic("Guard" + std::to_string(i), static_cast<int32_t>(LOGIC_TYPES::ENEMY), "Enemy");
    guard->mStateMachine = new StateMachine(StateMachine::Detached{});
    guard->mStateMachine->mOwner = guard;
    std::vector<LogicState*> states;
    for (Kind k : machines[i].states) {
      // The cast gives both branches a common pointer type; the two state classes do not convert
      // to each other.
      LogicState* s = k == kPatrol ? static_cast<LogicState*>(new PatrolState(guard)) : new UnalertedState(guard);
      guard->mStateMachine->mStateList.push_back(s);
      states.push_back(s);
    }
    built.push_back(states);
  }
  // A logic that gets no state machine here, which the call below has to pass over without
  // failing.
  AddLogic("NoMachine", 0);
  auto returning = [](LogicState* s) {
    if (auto* p = dynamic_cast<PatrolState*>(s)) return p->mReturning;
    return dynamic_cast<UnalertedState*>(s)->mReturning;
  };
  // Every flag starts true, so a false afterwards can only come from the call.
  for (auto& states : built) {
    for (LogicState* s : states) {
      if (auto* p = dynamic_cast<PatrolState*>(s)) p->mReturning = true;
      if (auto* u = dynamic_cast<UnalertedState*>(s)) u->mReturning = true;
    }
  }

  EXPECT_EQ(Eval("SetmReturningInUnAlertedState()"), "");
  for (size_t i = 0; i < machines.size(); ++i) {
    for (size_t j = 0; j < built[i].size(); ++j) {
      EXPECT_EQ(returning(built[i][j]), machines[i].returningAfter[j]) << "machine " << i << " state " << j;
    }
  }
}

}  // namespace
