#include "Engine/Lua/c_Lua.h"

#include <unordered_map>

#include "Engine/Lua/LuaState.h"
#include "Engine/Lua/s_Lua.h"

namespace {
// Every live c_Lua by serial, so a script's fGetEntity finds its component
// with one lookup wherever it is kept. Never destroyed: components may die
// during static destruction.
std::unordered_map<uint64_t, c_Lua*>& LiveScripts() {
  static auto* live = new std::unordered_map<uint64_t, c_Lua*>();
  return *live;
}
}  // namespace

c_Lua::c_Lua() : mScriptEnvironment(std::make_shared<LuaRef>()) { LiveScripts()[mSerial.value] = this; }

c_Lua::c_Lua(const c_Lua& other)
    : ComponentOf<c_Lua>(other),
      mLuaFilePath(other.mLuaFilePath),
      mScriptEnvironment(other.mScriptEnvironment),
      mError(other.mError) {
  LiveScripts()[mSerial.value] = this;
}

c_Lua::~c_Lua() { LiveScripts().erase(mSerial.value); }

c_Lua* c_Lua::FindBySerial(uint64_t serial) {
  auto& live = LiveScripts();
  auto it = live.find(serial);
  return it == live.end() ? nullptr : it->second;
}

LuaCallResult c_Lua::CallFunction(const std::string& name) {
  if (!g_s_Lua) return LuaCallResult{};
  return g_s_Lua->CallFunction(*this, name);
}

const property::table& c_Lua::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<c_Lua>("c_Lua",
      property::BaseScope<ComponentBase>("ComponentBase"),
      property::Member<&c_Lua::mLuaFilePath>("mLuaFilePath"));
  return table;
}
