#include "Engine/Lua/c_Lua.h"

const property::table& c_Lua::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<c_Lua>("c_Lua",
      property::BaseScope<ComponentBase>("ComponentBase"),
      property::Member<&c_Lua::mLuaFilePath>("mLuaFilePath"));
  return table;
}
