#pragma once
#include <memory>
#include <string>

#include "Engine/Core/ComponentBase.h"

// A script's environment table (defined with the Lua system).
class LuaEnvironment;

// Runs one script file in an environment of its own. A copy shares its
// source's environment (the last holder destroys it).
class c_Lua : public ComponentOf<c_Lua> {
 public:
  static constexpr ComponentType kComponentType = component_type::Lua;

  // "mLuaFilePath" only: the script's own variables are carried in rows of
  // their own.
  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Lua"; }

  // The script file, as passed to the loader.
  std::string mLuaFilePath;
  std::shared_ptr<LuaEnvironment> mScriptEnvironment;
  // Loading or a call failed; no function of the script is called while set.
  bool mError = false;
};
