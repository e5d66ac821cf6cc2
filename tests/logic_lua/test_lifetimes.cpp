// What scripts keep of the logic past its life, what they may not rewrite,
// the two lists they may replace, and the objects they make themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Graphics/s_Graphics.h"
#include "Engine/ObjectiveStates/DoorState.h"
#include "Engine/ObjectiveStates/DoorSwitchState.h"
#include "Engine/ObjectiveStates/KeyState.h"
#include "tests/logic_lua/LogicLuaFixture.h"

namespace {

using logiclua::Eval;
using logiclua::IsError;
using logiclua::LogicLuaTest;

// Player() builds its text from the instance id that the player has at the time of the call, so an
// expression made before a level is rebuilt must not be used after it.
class LogicLuaLifetimes : public LogicLuaTest {
 protected:
  std::string Player() const { return Ref(player); }
};

// The script stores handles in a global table, the level is torn down and a second one takes its
// place, and the old handles are tried again. Reading through them gives nil, while calling a
// method or writing a member raises an error.
TEST_F(LogicLuaLifetimes, StatesMachinesAndComponentsKeptPastTheirLevelReadNilAndRefuseUse) {
  BuildAndUse();
  const uint32_t doorInstance = door->id.instance_id;
  // `kept` is a global because it has to outlive this call and be found by later ones. The
  // expected 22 is the KEY state: the player took the key before pressing the switch, so the key's
  // state comes first in the list.
  ASSERT_EQ(Eval("local d = " + Ref(door) +
                 " kept = { logic = d, machine = d.mStateMachine, current = d.mStateMachine.mCurrentState, "
                 "listed = d.mStateMachine.mStateList[1], used = " + Player() + ".door_switch_key_list[1], "
                 "parent = d.mStateMachine.mCurrentState.mParent } "
                 "return kept.used.mStateType .. ' ' .. tostring(kept.current.mActive)"),
            "22 true");

  // The level goes, and the next one files newcomers under the same ids.
  ClearLevel();
  // With the managers cleared and the door again made first, as in BuildAndUse, the new door gets
  // the old one's instance id. The assertion below insists on that: without a reused id, a handle
  // that merely looked its id up again would pass unnoticed.
  factory().ClearAllManagers();
  door = MakeDoor("Door", Vector3f{0, 0, 0}, 180.0f, 2);
  MakePlayer(kAway);
  Start();
  Frame();
  ASSERT_EQ(door->id.instance_id, doorInstance);

  // Six reads through the six kept handles, joined without separators, so a single handle that
  // reached the new level would change the text.
  EXPECT_EQ(Eval("return tostring(kept.logic.mHealth) .. tostring(kept.machine.id) .. tostring(kept.current.mActive) "
                 ".. tostring(kept.listed.mStateType) .. tostring(kept.used.mParent) .. tostring(kept.parent.type)"),
            "nilnilnilnilnilnil");
  // Methods and writes on states, machine and component alike. The message is checked as well as
  // the failure, so an error from some other cause does not count.
  const char* uses[] = {
      "kept.current:Reset()",
      "kept.used:Reset()",
      "kept.machine:GetStrecthing()",
      "kept.logic:SetGraphicsAnimation(1, true)",
      "kept.logic:GetEntity()",
      "kept.current.mActive = false",
      "kept.machine.id = 5",
      "kept.logic.mHealth = 1",
  };
  for (const char* use : uses) {
    const std::string result = Eval(use);
    EXPECT_TRUE(IsError(result)) << use;
    EXPECT_NE(result.find("no longer exists"), std::string::npos) << use << ": " << result;
  }
  // The newcomer is untouched and reachable anew.
  EXPECT_TRUE(door->mStateMachine->mCurrentState->mActive);
  // One of the refused scripts wrote mHealth = 1; had it gone by id, this new door would now hold
  // 1 instead of 100.
  EXPECT_EQ(door->mHealth, 100);
  EXPECT_EQ(Eval("return " + Ref(door) + ".mStateMachine.mCurrentState.mStateType"), "20");
  // Dropping the table leaves the handles to the collector. The first pass runs finalizers and the
  // second frees what they held, all of it after the objects behind the handles are gone.
  EXPECT_EQ(Eval("kept = nil collectgarbage() collectgarbage() return 'ok'"), "ok");
}

// These members tie a component, its machine and its states to each other. Several of the values
// offered are live and of the right type, so it is the member that refuses the write and not the
// value.
TEST_F(LogicLuaLifetimes, OwningAndStructuralMembersRefuseWritesAndKeepTheirValues) {
  BuildAndUse();
  c_Logic* other = key;
  StateMachine* machine = door->mStateMachine;
  LogicState* current = machine->mCurrentState;
  // A copy of the pointers, taken before the scripts run, to compare the machine's list with
  // afterwards.
  const std::vector<LogicState*> list = machine->mStateList;
  const std::string d = Ref(door);
  const std::string m = d + ".mStateMachine";
  const std::string s = m + ".mCurrentState";
  const std::string writes[] = {
      d + ".mStateMachine = nil",
      d + ".mStateMachine = StateMachine.new()",
      d + ".mStateMachine = " + Ref(other) + ".mStateMachine",
      d + ".mMoveState = " + s,
      m + ".mCurrentState = " + m + ".mStateList[1]",
      m + ".mStateList = {}",
      s + ".mParent = " + Ref(other),
      s + ".mParent = nil",
      s + ".mStateType = STATE_TYPE.UNALERTED",
      "DoorState.new().mStateType = 3",
      "DoorState.new().mParent = " + d,
  };
  // Asking for "read-only" in the message keeps a mistake in the path, such as indexing nil, from
  // passing as a refusal.
  for (const std::string& write : writes) {
    const std::string result = Eval(write);
    EXPECT_TRUE(IsError(result)) << write;
    EXPECT_NE(result.find("read-only"), std::string::npos) << write << ": " << result;
  }
  EXPECT_EQ(door->mStateMachine, machine);
  EXPECT_EQ(door->mMoveState, nullptr);
  EXPECT_EQ(machine->mCurrentState, current);
  EXPECT_EQ(machine->mStateList, list);
  EXPECT_EQ(current->mParent, door);
  EXPECT_EQ(current->mStateType, static_cast<int32_t>(STATE_TYPE::DOOR));
  // Reading stays as it is.
  EXPECT_EQ(Eval("return tostring(" + s + ".mParent == " + d + ")"), "true");
  Frames(2);
}

// Scripts replace this list as a whole: a table is checked entry by entry and stored only if each
// one is a live state of the engine.
TEST_F(LogicLuaLifetimes, TheUsedListIsReplacedByLiveEngineStatesOnly) {
  BuildAndUse();
  KeyState* keyState = StateIn<KeyState>(key);
  DoorSwitchState* switchState = StateIn<DoorSwitchState>(sw);
  DoorState* doorState = StateIn<DoorState>(door);
  const std::string list = Player() + ".door_switch_key_list";
  // Resolves the player's references anew at each call, so the comparisons look at the engine's
  // list and not at a Lua copy.
  auto used = [this] {
    std::vector<LogicState*> states;
    for (const LogicStateRef& ref : player->door_switch_key_list) states.push_back(ref.Get());
    return states;
  };
  ASSERT_EQ(used(), (std::vector<LogicState*>{keyState, switchState}));

  // A read is a copy.
  EXPECT_EQ(Eval("local l = " + list + " l[1] = nil return #" + list), "2");
  // Lua counts from 1, so entry 2 is the switch's state and the key's state drops out.
  EXPECT_EQ(Eval(list + " = { " + list + "[2] }"), "");
  EXPECT_EQ(used(), std::vector<LogicState*>{switchState});
  // The right side is evaluated before the assignment, so entry 1 is still the switch. The door's
  // state was not in the list before; being live is enough.
  EXPECT_EQ(Eval(list + " = { " + Ref(door) + ".mStateMachine.mCurrentState, " + list + "[1] }"), "");
  EXPECT_EQ(used(), (std::vector<LogicState*>{doorState, switchState}));

  // A state made by a script, the same behind a valid entry, a component in place of a state, a
  // number, a table with a hole, and no table at all.
  const std::string refused[] = {
      list + " = { DoorState.new() }",
      list + " = { " + list + "[1], KeyState.new() }",
      list + " = { " + Ref(door) + " }",
      list + " = { 1 }",
      list + " = { " + list + "[1], nil, " + list + "[2] }",
      list + " = 5",
  };
  // A refusal is all or nothing: the valid entry in front of a bad one must not be stored either.
  for (const std::string& write : refused) {
    EXPECT_TRUE(IsError(Eval(write))) << write;
    EXPECT_EQ(used(), (std::vector<LogicState*>{doorState, switchState})) << write;
  }
  // A state whose owner is gone is refused too; a read leaves it out.
  ASSERT_EQ(Eval("gone = " + list + "[1]"), "");
  // `gone` was fetched while the door was alive. Destroying the door ends its state, which leaves
  // one entry for scripts to read.
  Entity* d = EntityOf(door);
  factory().QueueEntityDestroy(d->mID, d);
  factory().Update();
  EXPECT_EQ(Eval("return #" + list), "1");
  EXPECT_TRUE(IsError(Eval(list + " = { gone }")));
  // Reading skips the dead entry without removing it, so the engine's list still has both
  // references.
  EXPECT_EQ(player->door_switch_key_list.size(), 2u);

  EXPECT_EQ(Eval(list + " = {}"), "");
  EXPECT_TRUE(player->door_switch_key_list.empty());
}

// The same rules as for the used list, here for components. The worker is accepted although its
// type is not ENEMY, since the write asks only for a live component.
TEST_F(LogicLuaLifetimes, KilledEnemiesTakesLiveEngineComponentsOnly) {
  c_Logic* hero = AddLogic("Hero", 0, "Player");
  c_Logic* guard = AddLogic("Guard", static_cast<int32_t>(LOGIC_TYPES::ENEMY), "Enemy");
  c_Logic* worker = AddLogic("Worker", static_cast<int32_t>(LOGIC_TYPES::WORKER), "Worker");
  const std::string list = Ref(hero) + ".killedEnemies";
  auto killed = [hero] {
    std::vector<c_Logic*> v;
    for (const auto& ref : hero->killedEnemies) v.push_back(ref.Get());
    return v;
  };
  EXPECT_EQ(Eval(list + " = { " + Ref(guard) + ", " + Ref(worker) + " } return #" + list), "2");
  EXPECT_EQ(killed(), (std::vector<c_Logic*>{guard, worker}));
  EXPECT_EQ(Eval("return " + list + "[2]:GetEntity():fGetName()"), "Worker");
  for (const std::string& write : {list + " = { c_Logic.new() }", list + " = { " + Ref(guard) + ", 'x' }",
                                   list + " = { GetEntity(0) }"}) {
    EXPECT_TRUE(IsError(Eval(write))) << write;
    EXPECT_EQ(killed(), (std::vector<c_Logic*>{guard, worker})) << write;
  }
  // Once the guard is gone the read closes the gap, and the worker moves from entry 2 to entry 1.
  Entity* g = EntityOf(guard);
  factory().QueueEntityDestroy(g->mID, g);
  factory().Update();
  EXPECT_EQ(Eval("return #" + list + " .. ' ' .. " + list + "[1]:GetEntity():fGetName()"), "1 Worker");
  EXPECT_EQ(Eval(list + " = {}"), "");
  EXPECT_TRUE(hero->killedEnemies.empty());
}

TEST_F(LogicLuaLifetimes, ObjectsScriptsMakeBelongToNothing) {
  MakeDoor("Door", Vector3f{0, 0, 0}, 180.0f);
  MakePlayer(kAway);
  Start();
  Frame();
  s_Logic* system = g_s_Logic;
  // The system's counts before any script object exists. They must be the same after the objects
  // are made and again after they are collected.
  const int nextId = logic().mNextStateMachineId;
  const size_t machines = logic().mStateMachines.size();
  const size_t components = logic().logicManager.mDenseList.size();

  EXPECT_EQ(Eval("local m = StateMachine.new() local c = c_Logic.new() local s = s_Logic.new() "
                 "local states = { DoorState.new(), DoorSwitchState.new(), KeyState.new(), StretchingState.new() } "
                 "local h = c_ShadowStretching.new() "
                 "return m.id .. ' ' .. tostring(m.mCurrentState) .. ' ' .. #m.mStateList .. ' ' .. "
                 "tostring(m:GetStrecthing()) .. ' ' .. tostring(c.mStateMachine) .. ' ' .. c.mHealth .. ' ' .. "
                 "tostring(s.mGameLose) .. ' ' .. tostring(h.mIsActive)"),
            "0 nil 0 nil nil 100 false false");
  EXPECT_EQ(logic().mNextStateMachineId, nextId);
  EXPECT_EQ(logic().mStateMachines.size(), machines);
  EXPECT_EQ(logic().logicManager.mDenseList.size(), components);

  // The objects were locals of the finished script, so these passes destroy them. Their
  // destruction must not take anything out of the system or change g_s_Logic, even though one of
  // them was an s_Logic.
  EXPECT_EQ(Eval("collectgarbage() collectgarbage() return 'ok'"), "ok");
  EXPECT_EQ(g_s_Logic, system);
  EXPECT_EQ(logic().mNextStateMachineId, nextId);
  EXPECT_EQ(logic().mStateMachines.size(), machines);
  EXPECT_EQ(logic().logicManager.mDenseList.size(), components);
  Frames(2);
  EXPECT_EQ(Eval("return GetAllLogicComponents()[1]:GetEntity():fGetName()"), "Door");

  // Their Reset reaches nothing of the running level: neither the door pan
  // nor the player's lock, nor the log.
  g_s_Graphics->doorPanActive = true;
  // Both flags are raised by hand so that a Reset that lowered them would show.
  player->mLockPlayerMovement = true;
  engine.ClearLog();
  // With no parent, Reset leaves even the state's own members alone: each flag set to true just
  // before it is still true after it.
  EXPECT_EQ(Eval("local s = DoorSwitchState.new() s.mActivated = true s.mStartPan = true s:Reset() "
                 "local d = DoorState.new() d.mUnlocked = true d:Reset() "
                 "local k = KeyState.new() k.mCollected = true k:Reset() "
                 "return tostring(s.mActivated) .. ' ' .. tostring(d.mUnlocked) .. ' ' .. tostring(k.mCollected)"),
            "true true true");
  EXPECT_TRUE(g_s_Graphics->doorPanActive);
  EXPECT_TRUE(player->mLockPlayerMovement);
  EXPECT_EQ(Log(), "");
}

}  // namespace
