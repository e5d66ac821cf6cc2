#include "Engine/Lua/s_Lua.h"

#include "Engine/Core/FactoryBase.h"

s_Lua* g_s_Lua = nullptr;

s_Lua::~s_Lua() {
  if (g_s_Lua == this) g_s_Lua = nullptr;
}

std::string s_Lua::GetName() { return "Lua System"; }

void s_Lua::Init() { EnterComponentManager(luaManager, component_type::Lua); }
void s_Lua::Update() {}
void s_Lua::OnSceneLoad() {}
void s_Lua::Shutdown() {}

void s_Lua::LoadScript(c_Lua* component, const std::string& path) {
  if (component) component->mLuaFilePath = path;
}
