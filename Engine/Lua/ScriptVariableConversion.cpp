/*
 * Copies script tables into plain variable maps and writes such maps back, and serves both to the
 * level files through a bridge. Reading and writing are recursive walks with lua_next that keep
 * the path of open tables to stop at cycles and at the depth limit. The walks can raise Lua
 * errors, so the table functions run them inside RunProtected and log a failure afterwards. The
 * bridge forwards to the Lua system and answers with empty results while that system, its state or
 * the script's environment is absent.
 */
#include "Engine/Lua/ScriptVariableConversion.h"

#include <string>
#include <algorithm>
#include <vector>
#include <utility>

#include "Engine/Core/Engine.h"
#include "Engine/Lua/LuaState.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/Lua/s_Lua.h"

namespace {

// The string form of the key at `index`: a string as it is, a number as Lua
// writes it. Numbers are converted on a copy, so the key itself stays a
// number and the traversal stays valid.
bool KeyName(lua_State* L, int index, std::string& name) {
  size_t length = 0;
  const char* text = nullptr;
  switch (lua_type(L, index)) {
    case LUA_TSTRING:
      // Taking the length as well keeps strings with embedded zero bytes whole.
      text = lua_tolstring(L, index, &length);
      name.assign(text, length);
      return true;
    case LUA_TNUMBER:
      lua_pushvalue(L, index);
      text = lua_tolstring(L, -1, &length);
      name.assign(text, length);
      lua_pop(L, 1);
      return true;
    default:
      return false;
  }
}

// The tables being converted, outermost first: a table met again inside
// itself is a cycle and is left out.
class TablePath {
 public:
  // Only the open ancestors are listed, so a table reachable through two sibling keys is no cycle
  // and is converted twice.
  bool Contains(const void* table) const { return std::find(mTables.begin(), mTables.end(), table) != mTables.end(); }
  void Push(const void* table) { mTables.push_back(table); }
  void Pop() { mTables.pop_back(); }

 private:
  std::vector<const void*> mTables;  // at most kMaxScriptTableDepth long
};

// Table and Value call each other for nested tables. The count, the cut flag and the path span the
// whole walk, so use a fresh reader for each conversion.
class TableReader {
 public:
  explicit TableReader(lua_State* L) : mL(L) {}

  // The entries of the table at `index`, which lies `depth` tables deep (the
  // outermost table is 0).
  ScriptVariables Table(int index, int depth) {
    lua_State* L = mL;
    index = lua_absindex(L, index);
    // Each open level leaves its key and value on the stack while the next one runs, so every
    // level reserves its own slots. Failure raises a Lua error.
    luaL_checkstack(L, 6, "script table too deep");
    mPath.Push(lua_topointer(L, index));
    ScriptVariables result;
    std::string name;
    lua_pushnil(L);
    while (lua_next(L, index)) {
      ScriptValue value;
      // Keys 1 and "1" share the name "1"; whichever the traversal meets later wins, and that
      // order is unspecified.
      if (KeyName(L, -2, name) && Value(-1, depth, value)) result[name] = std::move(value);
      // Drops the value but leaves the key, which lua_next needs to find the next entry.
      lua_pop(L, 1);
    }
    mPath.Pop();
    return result;
  }

  // Converts the value at `index`, held by a table `depth` deep, into `out`;
  // false when it does not convert.
  bool Value(int index, int depth, ScriptValue& out) {
    lua_State* L = mL;
    if (mCount >= kMaxScriptValues) {
      mCut = true;
      return false;
    }
    switch (lua_type(L, index)) {
      case LUA_TBOOLEAN:
        out.emplace<1>(lua_toboolean(L, index) != 0);
        break;
      case LUA_TNUMBER:
        // Integers become doubles too: 3 is kept as 3.0, and beyond 2^53 low digits may be lost.
        out.emplace<4>(static_cast<double>(lua_tonumber(L, index)));
        break;
      case LUA_TSTRING: {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        out.emplace<6>(text, length);
        break;
      }
      case LUA_TTABLE:
        // With a limit of 16, a table at depth 14 may hold one more (15 < 16), while one at depth
        // 15 may not, giving levels 0 to 15.
        if (depth + 1 >= kMaxScriptTableDepth || mPath.Contains(lua_topointer(L, index))) return false;
        // Counted before descending, so the table itself uses up one value ahead of its entries,
        // even when it is empty.
        ++mCount;
        out.emplace<8>(Table(index, depth + 1));
        return true;
      case LUA_TUSERDATA:
        // ToObject looks at the stack of the thread LuaState holds as running, so L must be that
        // thread, as it is inside RunProtected.
        if (const Vector3f* v = LuaState::From(L)->ToObject<Vector3f>(index)) {
          out.emplace<7>(*v);
          break;
        }
        return false;
      default:
        return false;
    }
    ++mCount;
    return true;
  }

  // More values than kMaxScriptValues were met; the rest were left out.
  bool Cut() const { return mCut; }

 private:
  lua_State* mL;
  TablePath mPath;
  int mCount = 0;
  bool mCut = false;
};

// Pushes exactly one value in every case; the lua_rawset that follows in Apply relies on it.
void PushScriptValue(lua_State* L, const ScriptValue& value) {
  switch (value.index()) {
    case 0: lua_pushinteger(L, std::get<0>(value)); break;
    case 1: lua_pushboolean(L, std::get<1>(value) ? 1 : 0); break;
    case 2: lua_pushnumber(L, static_cast<lua_Number>(std::get<2>(value))); break;
    case 3: lua_pushinteger(L, static_cast<lua_Integer>(std::get<3>(value))); break;
    case 4: lua_pushnumber(L, static_cast<lua_Number>(std::get<4>(value))); break;
    case 5: lua_pushinteger(L, std::get<5>(value)); break;
    case 6: {
      const std::string& text = std::get<6>(value);
      lua_pushlstring(L, text.data(), text.size());
      break;
    }
    case 7: LuaState::From(L)->Push(std::get<7>(value)); break;
    default: lua_pushnil(L); break;  // not reached: nested maps are applied, not pushed
  }
}

// Walks the table and looks each key up in the map, so map entries without a matching key are
// simply never visited. Keys 1 and "1" both receive the entry named "1".
class TableWriter {
 public:
  explicit TableWriter(lua_State* L) : mL(L) {}

  void Apply(int index, const ScriptVariables& variables, int depth) {
    lua_State* L = mL;
    index = lua_absindex(L, index);
    luaL_checkstack(L, 6, "script table too deep");
    mPath.Push(lua_topointer(L, index));
    std::string name;
    lua_pushnil(L);
    while (lua_next(L, index)) {
      if (KeyName(L, -2, name)) {
        auto it = variables.find(name);
        if (it != variables.end()) {
          // A nested map only descends into an existing table, whereas a plain value replaces
          // whatever the key held, of any type.
          if (const auto* nested = std::get_if<ScriptVariables>(&it->second)) {
            if (lua_istable(L, -1) && depth + 1 < kMaxScriptTableDepth && !mPath.Contains(lua_topointer(L, -1))) {
              Apply(-1, *nested, depth + 1);
            }
          } else {
            // Under the table's own key, which exists: no key is added while
            // the traversal runs.
            lua_pushvalue(L, -2);
            PushScriptValue(L, it->second);
            // Pops the key copy and the new value, leaving the pair lua_next pushed. Being raw, it
            // bypasses __newindex, and assigning to an existing field is allowed during a
            // traversal.
            lua_rawset(L, index);
          }
        }
      }
      lua_pop(L, 1);
    }
    mPath.Pop();
  }

 private:
  lua_State* mL;
  TablePath mPath;
};

// The text goes in as an argument, not as the format, so percent signs in a script's message print
// as they are.
void LogConversionError(const std::string& error) {
  if (g_Engine) g_Engine->AddLog("Lua Error: %s\n", error.c_str());
}

}  // namespace

std::optional<ScriptValue> LuaValueToScriptValue(lua_State* L, int index) {
  TableReader reader(L);
  std::optional<ScriptValue> value(std::in_place);
  if (lua_istable(L, index)) {
    // Starts the outermost table at depth 0; going through Value would put it at depth 1 and spend
    // one of the counted values on it.
    value->emplace<8>(reader.Table(index, 0));
  } else if (!reader.Value(index, 0, *value)) {
    value.reset();
  }
  return value;
}

ScriptValue LuaTableToScriptVariables(LuaState& lua, const LuaRef& table) {
  ScriptVariables variables;
  bool cut = false;
  if (!lua.IsOpen() || !table.Valid()) return ScriptValue(std::in_place_index<8>, std::move(variables));
  const LuaCallResult result = lua.RunProtected([&](lua_State* L) {
    table.Push(L);
    if (!lua_istable(L, -1)) return;
    TableReader reader(L);
    variables = reader.Table(-1, 0);
    // Carried out of the lambda so that logging happens after the protected call has ended.
    cut = reader.Cut();
  });
  if (cut && g_Engine) {
    g_Engine->AddLog("Script variables: more than %d values; the rest are left out\n", kMaxScriptValues);
  }
  if (!result.ok) {
    LogConversionError(result.error);
    variables.clear();
  }
  return ScriptValue(std::in_place_index<8>, std::move(variables));
}

// An error part-way is logged but not undone: entries written before it keep their new values.
void ApplyScriptVariablesToLuaTable(LuaState& lua, const ScriptVariables& variables, const LuaRef& table) {
  if (!lua.IsOpen() || !table.Valid()) return;
  const LuaCallResult result = lua.RunProtected([&](lua_State* L) {
    table.Push(L);
    if (!lua_istable(L, -1)) return;
    TableWriter(L).Apply(-1, variables, 0);
  });
  if (!result.ok) LogConversionError(result.error);
}

// ---------------------------------------------------------------------------
// The bridge of the level files

namespace {

class LuaScriptBridge final : public ScriptVariableBridge {
 public:
  void LoadScript(c_Lua& component, const std::string& path) override {
    if (g_s_Lua) {
      g_s_Lua->LoadScript(&component, path);
    } else {
      // Without the Lua system the path is only remembered; nothing is loaded or run.
      component.mLuaFilePath = path;
    }
  }
  ScriptVariables GetScriptVariables(const c_Lua& component) override {
    return g_s_Lua ? g_s_Lua->GetScriptVariables(&component) : ScriptVariables{};
  }
  ScriptValue LuaTableToScriptVariables(const c_Lua& component) override {
    if (!g_s_Lua || !g_s_Lua->GetState() || !component.mScriptEnvironment) {
      return ScriptValue(std::in_place_index<8>, ScriptVariables{});
    }
    // The leading :: reaches the free function, since inside the class the plain name finds this
    // override.
    return ::LuaTableToScriptVariables(*g_s_Lua->GetState(), *component.mScriptEnvironment);
  }
  void ApplyScriptVariablesToLuaTable(const ScriptVariables& variables, c_Lua& component) override {
    if (!g_s_Lua || !g_s_Lua->GetState() || !component.mScriptEnvironment) return;
    ::ApplyScriptVariablesToLuaTable(*g_s_Lua->GetState(), variables, *component.mScriptEnvironment);
  }
};

// Static, so a pointer to it kept anywhere never dangles.
LuaScriptBridge gLuaScriptBridge;

}  // namespace

void InstallLuaScriptBridge() { SetScriptVariableBridge(&gLuaScriptBridge); }

void RemoveLuaScriptBridge() {
  // Takes out only this bridge; another one installed in the meantime stays in place.
  if (&GetScriptVariableBridge() == &gLuaScriptBridge) SetScriptVariableBridge(nullptr);
}
