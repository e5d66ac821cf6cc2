// The gameplay logic's names for scripts: lookups of logic components, of
// the player and the shadow form, the logic system, the three enumerations,
// the logic component with its machine and states, and the reset of the
// guards' return flags.
//
// Components, machines and states are held by handle and resolved at every
// use (Engine/Lua/LuaComponentHandles.h, Engine/Lua/LuaLogicHandles.h): kept
// past their level they read as nil. What a script must not rewrite (the
// owned machine, the machine's current state and list, a state's owner and
// type, the not-owned mMoveState) reads as usual and refuses writes. What
// scripts make with "new" belongs to nothing: it joins no list and takes no
// id.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/EnemyStates/PatrolState.h"
#include "Engine/EnemyStates/UnalertedState.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/LogicStateRef.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Lua/LuaComponentHandles.h"
#include "Engine/Lua/LuaLogicHandles.h"
#include "Engine/Lua/LuaState.h"
#include "Engine/ObjectiveStates/DoorState.h"
#include "Engine/ObjectiveStates/DoorSwitchState.h"
#include "Engine/ObjectiveStates/KeyState.h"
#include "Engine/PlayerStates/StretchingState.h"

namespace {

Entity* EntityNamed(const std::string& name) {
  return g_Engine ? g_Engine->factory.FindEntityByName(name) : nullptr;
}

// Every PatrolState met before a machine's first UnalertedState, and that
// state, stop returning; the states after it are left as they are.
void ClearReturningFlags() {
  if (!g_s_Logic) return;
  for (c_Logic* logic : g_s_Logic->logicManager.mDenseList) {
    if (!logic || !logic->mStateMachine) continue;
    for (LogicState* state : logic->mStateMachine->mStateList) {
      if (auto* unalerted = dynamic_cast<UnalertedState*>(state)) {
        unalerted->mReturning = false;
        break;
      }
      if (auto* patrol = dynamic_cast<PatrolState*>(state)) patrol->mReturning = false;
    }
  }
}

// The lists scripts read as copies and replace whole. A read leaves out
// entries whose target is gone; a write takes live engine objects only (the
// conversion refuses objects the script made and ones that no longer exist),
// and a nil among them refuses the whole table.
template <class T>
void RefuseNil(const std::vector<T*>& list, const char* field) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) {
      throw std::runtime_error("bad value for field '" + std::string(field) + "' of c_Logic (element " +
                               std::to_string(i + 1) + " is nil)");
    }
  }
}

std::vector<c_Logic*> KilledEnemies(c_Logic& logic) {
  std::vector<c_Logic*> list;
  for (const ComponentRef<c_Logic>& ref : logic.killedEnemies) {
    if (c_Logic* enemy = ref.Get()) list.push_back(enemy);
  }
  return list;
}

void SetKilledEnemies(c_Logic& logic, std::vector<c_Logic*> list) {
  RefuseNil(list, "killedEnemies");
  logic.killedEnemies.assign(list.begin(), list.end());
}

std::vector<LogicState*> UsedObjectives(c_Logic& logic) {
  std::vector<LogicState*> list;
  for (const LogicStateRef& ref : logic.door_switch_key_list) {
    if (LogicState* state = ref.Get()) list.push_back(state);
  }
  return list;
}

void SetUsedObjectives(c_Logic& logic, std::vector<LogicState*> list) {
  RefuseNil(list, "door_switch_key_list");
  std::vector<LogicStateRef> refs;
  refs.reserve(list.size());
  for (LogicState* state : list) refs.emplace_back(state);
  logic.door_switch_key_list = std::move(refs);
}

}  // namespace

void s_Logic::RegisterLua(LuaState& lua) {
  lua.SetFunction("Getc_Logic", [](LuaId<uint32_t> id) -> c_Logic* {
    return g_s_Logic ? FindFiledComponent(g_s_Logic->logicManager, id) : nullptr;
  });
  lua.SetFunction("Getc_ShadowStretching", [](LuaId<uint32_t> id) -> c_ShadowStretching* {
    return g_s_Logic ? FindFiledComponent(g_s_Logic->shadowStretchingManager, id) : nullptr;
  });
  // The system outlives the state: a plain reference.
  lua.SetFunction("Getg_s_LogicPtr", []() -> s_Logic* { return g_s_Logic; });

  lua.NewUsertype<s_Logic>("s_Logic").Constructor<>().Field("mGameLose", &s_Logic::mGameLose);

  lua.NewEnum<LOGIC_TYPES>("LOGIC_TYPES", {
      {"NONE", LOGIC_TYPES::NONE},
      {"PLAYER", LOGIC_TYPES::PLAYER},
      {"ENEMY", LOGIC_TYPES::ENEMY},
      {"LIGHT", LOGIC_TYPES::LIGHT},
      {"SHADOW", LOGIC_TYPES::SHADOW},
      {"ENDTRIGGER", LOGIC_TYPES::ENDTRIGGER},
      {"BGMSOURCE", LOGIC_TYPES::BGMSOURCE},
      {"PATROL_ENEMY", LOGIC_TYPES::PATROL},
      {"DOOR", LOGIC_TYPES::DOOR},
      {"DOORSWITCH", LOGIC_TYPES::DOORSWITCH},
      {"KEY", LOGIC_TYPES::KEY},
      {"WORKER", LOGIC_TYPES::WORKER},
      {"SNORLAX", LOGIC_TYPES::SNORLAX},
      {"CHECKPOINT", LOGIC_TYPES::CHECKPOINT},
      {"SHADOWSOURCE", LOGIC_TYPES::SHADOWSOURCE},
      {"BOSS", LOGIC_TYPES::BOSS},
      {"BOSSSHIELD", LOGIC_TYPES::BOSSSHIELD},
      {"BOSSMISSILE", LOGIC_TYPES::BOSSMISSILE},
      {"BOSSROLLINGBOMB", LOGIC_TYPES::BOSSROLLINGBOMB},
      {"BOSSPILLARS", LOGIC_TYPES::BOSSPILLARS},
  });

  lua.SetFunction("GetAllLogicComponents", []() -> std::vector<c_Logic*> {
    std::vector<c_Logic*> list;
    if (!g_s_Logic) return list;
    for (c_Logic* logic : g_s_Logic->logicManager.mDenseList) {
      if (logic) list.push_back(logic);
    }
    return list;
  });

  NewComponentUsertype<c_ShadowStretching>(lua, "c_ShadowStretching")
      .Constructor<>()
      .Field("shadowSwimming", &c_ShadowStretching::shadowSwimming)
      .Field("mIsActive", &c_ShadowStretching::mIsActive)
      .Method("fOnShadow", [](c_ShadowStretching& s, bool swimming) { s.fOnShadow(swimming); })
      .Field("mIsClimbingWall", &c_ShadowStretching::mIsClimbingWall);

  // The state types with a name for scripts; the others are written as
  // numbers.
  lua.NewEnum<STATE_TYPE>("STATE_TYPE", {
      {"NONE", STATE_TYPE::NONE},
      {"START", STATE_TYPE::START},
      {"END", STATE_TYPE::END},
      {"GENERIC", STATE_TYPE::GENERIC},
      {"MOVEMENT", STATE_TYPE::MOVEMENT},
      {"ABSORBING", STATE_TYPE::ABSORBING},
      {"STRETCHING", STATE_TYPE::STRETCHING},
      {"SWIMMING", STATE_TYPE::SWIMMING},
      {"LIGHTSWITCHING", STATE_TYPE::LIGHTSWITCHING},
      {"SWITCH", STATE_TYPE::SWITCH},
      {"ALERTED", STATE_TYPE::ALERTED},
      {"UNALERTED", STATE_TYPE::UNALERTED},
      {"PATROL", STATE_TYPE::PATROL},
      {"COWER", STATE_TYPE::COWER},
      {"LOST_SIGHT", STATE_TYPE::LOST_SIGHT},
      {"BGM", STATE_TYPE::BGM},
      {"ENEMYIDLE", STATE_TYPE::ENEMYIDLE},
      {"ENEMYSTUN", STATE_TYPE::ENEMYSTUN},
      {"DOOR", STATE_TYPE::DOOR},
      {"DOORSWITCH", STATE_TYPE::DOORSWITCH},
      {"KEY", STATE_TYPE::KEY},
      {"BOSSPHASE1", STATE_TYPE::BOSSPHASE1},
      {"BOSSPHASE2", STATE_TYPE::BOSSPHASE2},
      {"BOSSPHASE3", STATE_TYPE::BOSSPHASE3},
  });

  // Clip indices of the player's animated model.
  lua.NewEnum("PLAYER_ANIMATION", {
      {"Jump", 0},           {"Walking", 1},      {"Idle", 2},        {"Press_Switch", 3},
      {"Ready_to_Drain", 4}, {"Start_Drain", 5},  {"Drain_Finish", 6}, {"Running", 7},
      {"Enemy_Drained", 8},  {"Death", 9},        {"Shoot_sheathe", 10}, {"Startle", 11},
      {"Flinch", 12},        {"Cower", 13},       {"Cower_Mid", 14},  {"Cower_Loop", 15},
      {"NewIdle", 23},
  });

  NewStateUsertype<LogicState>(lua, "LogicState")
      .ReadOnlyField("mStateType", &LogicState::mStateType)
      .ReadOnlyField("mParent", &LogicState::mParent)
      .Field("mActive", &LogicState::mActive)
      // A state a script made has no owner and belongs to no level: there is
      // nothing of its own to put back, and the game's Reset would reach the
      // running level (a switch's ends the live door pan and frees the
      // player) or the owner it lacks.
      .Method("Reset", [](LogicState& state) {
        if (state.mParent) state.Reset();
      });

  NewStateUsertype<StretchingState>(lua, "StretchingState")
      .Constructor<>()
      .Field("teleport", &StretchingState::teleport);

  NewStateUsertype<DoorState>(lua, "DoorState")
      .Base<LogicState>()
      .Constructor<>()
      .Field("mUnlocked", &DoorState::mUnlocked);

  NewStateUsertype<DoorSwitchState>(lua, "DoorSwitchState")
      .Base<LogicState>()
      .Constructor<>()
      .Field("mActivated", &DoorSwitchState::mActivated)
      .Field("mTimer", &DoorSwitchState::mTimer)
      .Field("mStartPan", &DoorSwitchState::mStartPan);

  NewStateUsertype<KeyState>(lua, "KeyState")
      .Base<LogicState>()
      .Constructor<>()
      .Field("mCollected", &KeyState::mCollected);

  lua.NewUsertype<StateMachine>("StateMachine")
      .Handles(&MakeMachineHandle, &ResolveMachineHandle)
      .Factory([]() -> StateMachine { return StateMachine(StateMachine::Detached{}); })
      .Field("id", &StateMachine::id)
      .ReadOnlyField("mCurrentState", &StateMachine::mCurrentState)
      .ReadOnlyField("mStateList", &StateMachine::mStateList)
      .Method("GetStrecthing", [](StateMachine& machine) { return machine.GetStrecthing(); });

  NewComponentUsertype<c_Logic>(lua, "c_Logic")
      .Constructor<>()
      .ReadOnlyField("mStateMachine", &c_Logic::mStateMachine)
      .Field("dialogueHack", &c_Logic::dialogueHack)
      .Field("mStretchInput", &c_Logic::mStretchInput)
      .Field("dialogueHackPreventTeleport", &c_Logic::dialogueHackPreventTeleport)
      .Field("mShadowEnergy", &c_Logic::mShadowEnergy)
      .Property("killedEnemies", &KilledEnemies, &SetKilledEnemies)
      .Field("type", &c_Logic::type)
      .Field("mHealth", &c_Logic::mHealth)
      .Field("mChangeState", &c_Logic::mChangeState)
      .Field("mHiddenFactor", &c_Logic::mHiddenFactor)
      .Field("mChased", &c_Logic::mChased)
      .Property("door_switch_key_list", &UsedObjectives, &SetUsedObjectives)
      .Field("mLockPlayerMovement", &c_Logic::mLockPlayerMovement)
      .Field("numOfLocks", &c_Logic::numOfLocks)
      .ReadOnlyField("mMoveState", &c_Logic::mMoveState)
      .Method("SetGraphicsAnimation",
              [](c_Logic& logic, int clip, bool once) { logic.SetGraphicsAnimation(clip, once); });

  lua.SetFunction("GetActualShadowEntity", []() -> Entity* { return EntityNamed("ActualShadow"); });
  lua.SetFunction("GetPlayerEntity", []() -> Entity* { return EntityNamed("Player"); });
  lua.SetFunction("fGetEntityByEntityName", [](const std::string& name) -> Entity* { return EntityNamed(name); });
  lua.SetFunction("fGetRealPlayerEntity",
                  []() -> Entity* { return g_s_Logic ? g_s_Logic->mPlayerEntity.Get() : nullptr; });
  lua.SetFunction("SetmReturningInUnAlertedState", &ClearReturningFlags);
}
