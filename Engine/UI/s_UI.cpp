#include "Engine/UI/s_UI.h"

#include "Engine/Core/FactoryBase.h"

s_UI* g_s_UI = nullptr;

s_UI::~s_UI() {
  if (g_s_UI == this) g_s_UI = nullptr;
}

std::string s_UI::GetName() { return "UI System"; }

void s_UI::Init() { EnterComponentManager(uiManager, component_type::UI); }
void s_UI::RegisterLua(LuaState& lua) { (void)lua; }
void s_UI::OnSceneStart() {}
void s_UI::Update() {}
