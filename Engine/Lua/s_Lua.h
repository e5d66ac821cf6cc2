#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/Serialization/ScriptVariables.h"

class LuaState;

// System 4: the program's one Lua state and the c_Lua components, each
// running one script file in an environment of its own. While the engine
// plays, every script's "Init" runs once per level (on the first play frame)
// and its "Update" every frame, both without arguments.
class s_Lua : public SystemBase {
 public:
  s_Lua();
  ~s_Lua() override;
  std::string GetName() override;
  // Enters the script manager (3) in the factory's registry, creates the
  // state and registers the whole Lua-visible API: this system's names, then
  // every system's (the manager's RegisterLua broadcast), then the entity
  // names (FactoryBase::RegisterLua) and the engine's (RegisterEngineLua).
  // Installs the level files' access to scripts.
  void Init() override;
  // While playing: "Init" of every script once per level, then "Update" of
  // every script, in the manager's order.
  void Update() override;
  // The next play frame calls "Init" again.
  void OnSceneLoad() override;
  // Closes the state; environments still held become inert references.
  void Shutdown() override;

  // Gives the component a new environment (whose lookups fall back to the
  // globals, with "fGetEntity" answering the component's entity id), runs the
  // script file in it and stores the path in mLuaFilePath. A failure (missing
  // file, syntax error, error of the top-level code, a binary chunk, the
  // time budget) is logged and sets the component's error flag; a chunk that
  // returns a string or number has that text logged as an error, without
  // the flag.
  void LoadScript(c_Lua* component, const std::string& path);
  // Calls the component's function `name` without arguments. Nothing runs
  // while its error flag is set, when it has no such function, or before it
  // has an environment (found is false then). A failure is logged and the
  // function is called again next time.
  LuaCallResult CallFunction(c_Lua& component, const std::string& name);

  // A copy of the variables of the component's environment (see
  // Engine/Lua/ScriptVariableConversion.h).
  ScriptVariables GetScriptVariables(const c_Lua* component);
  // Reloads every script of the list running exactly `path`, keeping the
  // variables that the new top-level code still defines; then calls "Init" of
  // each of them, once all are reloaded.
  void RecompileLuaScript(const std::string& path);

  // The state; null before Init and after Shutdown.
  LuaState* GetState() const { return mLua.get(); }

  // Its dense list is the script list, in component creation order.
  ComponentManager<c_Lua> luaManager;
  // "Init" has been called for the current level.
  bool mScriptsInitialised = false;

 private:
  void RegisterOwnNames(LuaState& lua);
  // The filed components (instance id, serial) of the script list, in order;
  // optionally only those running `path`.
  std::vector<std::pair<uint32_t, uint64_t>> ScriptList(const std::string* path) const;
  // The component of an entry of ScriptList, if it is still filed.
  c_Lua* Find(const std::pair<uint32_t, uint64_t>& entry) const;
  void ReportLoadError(const std::string& text);

  std::unique_ptr<LuaState> mLua;
};

extern s_Lua* g_s_Lua;
