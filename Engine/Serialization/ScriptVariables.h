#pragma once
// The variables of a script's environment as plain values, and the four
// operations through which level files carry them: loading a script into a
// c_Lua component, copying its variables out, and writing them back.
//
// The level reader and writer reach scripts only through the bridge below.
// The Lua system installs its own bridge (SetScriptVariableBridge) once it
// can run scripts; until then the default bridge loads nothing (it stores the
// script path through s_Lua::LoadScript) and reports no variables. Tests
// install a double.

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "Engine/Math/Vector.h"

class c_Lua;
struct ScriptValue;

// Variable name -> value, ordered by name.
using ScriptVariables = std::map<std::string, ScriptValue>;

using ScriptValueVariant = std::variant<int32_t,          // 0
                                        bool,             // 1
                                        float,            // 2
                                        uint32_t,         // 3
                                        double,           // 4
                                        signed char,      // 5
                                        std::string,      // 6
                                        Vector3<float>,   // 7
                                        ScriptVariables>; // 8: a nested table

// One script variable's value. The first seven alternatives are those of
// PropertyValue, in the same order.
struct ScriptValue : ScriptValueVariant {
  using ScriptValueVariant::ScriptValueVariant;
  ScriptValue() = default;
};

class ScriptVariableBridge {
 public:
  virtual ~ScriptVariableBridge() = default;

  // Gives the component a new environment whose lookups fall back to the
  // globals, runs the script file in it (an error is logged and sets the
  // component's error flag) and stores the path in mLuaFilePath. Afterwards
  // the script's top-level variables exist in the environment.
  virtual void LoadScript(c_Lua& component, const std::string& path) = 0;
  // A copy of the variables of the component's environment.
  virtual ScriptVariables GetScriptVariables(const c_Lua& component) = 0;
  // The component's environment table as a ScriptValue holding a
  // ScriptVariables map of the entries whose values convert (boolean ->
  // bool, number -> double, string -> string, table -> nested map, vector ->
  // Vector3); other entries are left out.
  virtual ScriptValue LuaTableToScriptVariables(const c_Lua& component) = 0;
  // Writes each value back into the component's environment table, for the
  // keys that already exist there (nested maps into the existing sub-tables).
  virtual void ApplyScriptVariablesToLuaTable(const ScriptVariables& variables, c_Lua& component) = 0;
};

// The bridge in use (the default one unless another was installed).
ScriptVariableBridge& GetScriptVariableBridge();
// Installs a bridge (null restores the default); returns the previous one
// (null when the default was in use). The bridge must outlive its use.
ScriptVariableBridge* SetScriptVariableBridge(ScriptVariableBridge* bridge);
