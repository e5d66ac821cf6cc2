#pragma once
// How scripts hold the state machines of logic components and their states:
// through the owner component, resolved at every use.
//
// A machine's handle is its owner's (instance id and serial) under a type of
// its own; it resolves to whatever machine the owner holds now. A state's
// handle adds the state's position in the owner's state list; it resolves to
// the state at that position while it is of the class the script holds it
// as. Once the owner is gone (a level change, a destroyed entity) both read
// as nil, and calls and writes on them raise errors. A state or machine that
// no filed owner lists cannot be named: its handle is empty and resolves to
// nothing.
//
// Every state class handed to scripts is registered with NewStateUsertype:
//
//   NewStateUsertype<KeyState>(lua, "KeyState")
//       .Base<LogicState>()
//       .Field("mCollected", &KeyState::mCollected);

#include <cstdint>
#include <string>

#include "Engine/Logic/LogicState.h"
#include "Engine/Lua/LuaState.h"

class StateMachine;

// The handle types of machines and states (no component type uses them).
inline constexpr std::uint32_t kMachineHandleType = 0xFFFFFFFDu;
inline constexpr std::uint32_t kStateHandleType = 0xFFFFFFFEu;

// {machine type, owner instance id, 0, owner serial}; empty (serial 0) when
// the machine has no filed owner that holds it.
LuaHandle MakeMachineHandle(const StateMachine& machine);
StateMachine* ResolveMachineHandle(const LuaHandle& handle);

// {state type, owner instance id, position, owner serial}; empty when the
// state is not listed by its owner's machine.
LuaHandle MakeStateHandle(const LogicState& state);
LogicState* ResolveStateHandle(const LuaHandle& handle);

template <class T>
LuaHandle StateHandle(const T& state) {
  return MakeStateHandle(state);
}
template <class T>
T* ResolveState(const LuaHandle& handle) {
  return dynamic_cast<T*>(ResolveStateHandle(handle));
}

// A state class as a usertype held by handle.
template <class T>
LuaUsertype<T> NewStateUsertype(LuaState& lua, const std::string& name) {
  LuaUsertype<T> type = lua.NewUsertype<T>(name);
  type.Handles(&StateHandle<T>, &ResolveState<T>);
  return type;
}
