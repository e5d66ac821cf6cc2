#pragma once
// The string library's pattern functions (string.find, string.match,
// string.gmatch and string.gsub) done by a matcher of our own for Lua 5.3's
// pattern language. It gives the results of the library's own matcher, and
// it counts its steps: every so many it asks the state's time budget
// (LuaState::CheckBudget), so a runaway match ends as a runaway loop of Lua
// code does.

struct lua_State;

// Replaces the four functions in the string table on top of the stack of a
// LuaState's state.
void InstallPatternFunctions(lua_State* L);
