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

void s_UI::ShowLevelCleared() {}

void s_UI::ShowInGameUI(const std::string& name, bool show, int clip) {
  (void)name;
  (void)show;
  (void)clip;
}

bool s_UI::IsInGameUIDisplayed(const std::string& name) {
  (void)name;
  return false;
}
