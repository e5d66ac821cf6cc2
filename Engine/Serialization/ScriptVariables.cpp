/*
 * Holds the process-wide bridge pointer that level loading and saving go through, with a built-in
 * stand-by used while none is installed.
 */
#include "Engine/Serialization/ScriptVariables.h"

#include "Engine/Lua/c_Lua.h"
#include "Engine/Lua/s_Lua.h"

namespace {

// Until scripts run: loading stores the path, and no environment holds
// variables.
class NoScriptsBridge final : public ScriptVariableBridge {
 public:
  void LoadScript(c_Lua& component, const std::string& path) override {
    if (g_s_Lua) {
      g_s_Lua->LoadScript(&component, path);
    } else {
      component.mLuaFilePath = path;
    }
  }
  ScriptVariables GetScriptVariables(const c_Lua&) override { return {}; }
  // With this empty map ReadLuaVariable finds no name, so a level's script rows change nothing.
  ScriptValue LuaTableToScriptVariables(const c_Lua&) override { return ScriptValue(ScriptVariables{}); }
  void ApplyScriptVariablesToLuaTable(const ScriptVariables&, c_Lua&) override {}
};

NoScriptsBridge gDefaultBridge;
ScriptVariableBridge* gBridge = nullptr;

}  // namespace

ScriptVariableBridge& GetScriptVariableBridge() { return gBridge ? *gBridge : gDefaultBridge; }

// Ownership stays with the caller; passing the returned pointer back, null included, restores the
// earlier state.
ScriptVariableBridge* SetScriptVariableBridge(ScriptVariableBridge* bridge) {
  ScriptVariableBridge* previous = gBridge;
  gBridge = bridge;
  return previous;
}
