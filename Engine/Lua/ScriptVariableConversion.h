#pragma once
// A script's variables as plain values and back: what a recompile keeps and
// what level files carry.
//
// Table to variables: the table's own entries (its fallback to the globals is
// not followed), named by their keys' string form (a numeric key 1 becomes
// "1"; keys of other types are left out); booleans become bool, numbers
// double, strings string, tables nested maps, Vector3f userdata Vector3;
// functions and everything else are left out. A table met again inside
// itself (a cycle such as t.self = t, or G = _G inside the globals) is left
// out there, as are tables nested deeper than kMaxScriptTableDepth (the
// outermost table counting as one) and every value after the first
// kMaxScriptValues (logged), so no table, however it is made, converts for
// ever.
//
// Variables to table: only keys the table already has are written, each
// under the table's own key; a nested map goes into the existing sub-table
// of that name (skipped when that is not a table). Numbers are written back
// as floats; a Vector3 as a new Vector3f.

#include <optional>

#include "Engine/Serialization/ScriptVariables.h"

class LuaState;
class LuaRef;
struct lua_State;

inline constexpr int kMaxScriptTableDepth = 16;
inline constexpr int kMaxScriptValues = 100000;

// The table as a ScriptValue holding a ScriptVariables map (an empty map when
// the reference is no table of the state, or the state is closed).
ScriptValue LuaTableToScriptVariables(LuaState& lua, const LuaRef& table);
// Writes the variables into the table, for the keys it already has.
void ApplyScriptVariablesToLuaTable(LuaState& lua, const ScriptVariables& variables, const LuaRef& table);
// The value at `index` converted, or nothing for a value that does not
// convert. Runs on the stack: call it inside LuaState::RunProtected.
std::optional<ScriptValue> LuaValueToScriptValue(lua_State* L, int index);

// The level files' access to scripts (ScriptVariableBridge) served by the Lua
// system; installed by s_Lua::Init, taken out by s_Lua::Shutdown.
void InstallLuaScriptBridge();
void RemoveLuaScriptBridge();
