#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Core/ComponentBase.h"

// A value held in the Lua state's registry (Engine/Lua/LuaState.h).
class LuaRef;
using LuaRefPtr = std::shared_ptr<LuaRef>;
struct LuaCallResult;

// Runs one script file in an environment of its own. A copy shares its
// source's environment (the last holder lets it go).
class c_Lua : public ComponentOf<c_Lua> {
 public:
  static constexpr ComponentType kComponentType = component_type::Lua;

  // An empty path, an empty environment reference, no error.
  c_Lua();
  // Copies the path and the error flag and shares the environment.
  c_Lua(const c_Lua& other);
  c_Lua& operator=(const c_Lua& other) = default;
  ~c_Lua() override;

  // "mLuaFilePath" only: the script's own variables are carried in rows of
  // their own.
  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Lua"; }

  // Calls the environment's function `name` without arguments (see
  // s_Lua::CallFunction): nothing while the error flag is set or when the
  // script has no such function; a failure is logged.
  LuaCallResult CallFunction(const std::string& name);

  // The live c_Lua with this serial (wherever it is kept: filed, pending, or
  // owned by a script), or null.
  static c_Lua* FindBySerial(uint64_t serial);

  // The script file, as passed to the loader.
  std::string mLuaFilePath;
  // The script's environment table.
  LuaRefPtr mScriptEnvironment;
  // Loading failed; no function of the script is called while set, and
  // nothing clears it: the component stays silent until made anew.
  bool mError = false;
};
