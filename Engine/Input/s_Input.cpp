#include "Engine/Input/s_Input.h"

#include "Engine/Core/FactoryBase.h"

s_Input* g_s_Input = nullptr;

s_Input::~s_Input() {
  if (g_s_Input == this) g_s_Input = nullptr;
}

std::string s_Input::GetName() { return "Input System"; }

void s_Input::Init() { EnterComponentManager(inputManager, component_type::Input); }
void s_Input::RegisterLua(LuaState& lua) { (void)lua; }
void s_Input::OnSceneStart() {}
void s_Input::Update() {}
void s_Input::Shutdown() {}
void s_Input::QueueInputKey(unsigned code) { (void)code; }
