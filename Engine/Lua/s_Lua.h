#pragma once
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/Lua/c_Lua.h"

class s_Lua : public SystemBase {
 public:
  ~s_Lua() override;
  std::string GetName() override;
  // Enters the script manager (3) in the factory's registry.
  void Init() override;
  void Update() override;
  void OnSceneLoad() override;
  void Shutdown() override;

  // Gives the component a new environment, runs the script file in it and
  // stores the path in mLuaFilePath. (Until scripts run, only the path is
  // stored.)
  void LoadScript(c_Lua* component, const std::string& path);

  ComponentManager<c_Lua> luaManager;
};

extern s_Lua* g_s_Lua;
