#include "Engine/Logic/s_Logic.h"

#include "Engine/Core/FactoryBase.h"

s_Logic* g_s_Logic = nullptr;

s_Logic::~s_Logic() {
  if (g_s_Logic == this) g_s_Logic = nullptr;
}

std::string s_Logic::GetName() { return "Logic System"; }

void s_Logic::Init() {
  EnterComponentManager(logicManager, component_type::Logic);
  EnterComponentManager(pathfindingManager, component_type::Pathfinding);
  EnterComponentManager(shadowStretchingManager, component_type::ShadowStretching);
}
void s_Logic::RegisterLua(LuaState& lua) { (void)lua; }
void s_Logic::OnSceneStart() {}
void s_Logic::Update() {}
void s_Logic::Shutdown() {}
void s_Logic::LoadStateMachineTemplates() {}
