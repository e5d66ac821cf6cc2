#include "Engine/Transform/s_Transform.h"

#include <cstdio>

#include "Engine/Core/FactoryBase.h"

s_Transform* g_s_Transform = nullptr;

s_Transform::~s_Transform() {
  if (g_s_Transform == this) g_s_Transform = nullptr;
}

std::string s_Transform::GetName() { return "Transform System"; }

void s_Transform::Init() { EnterComponentManager(transformManager, component_type::Transform); }

void s_Transform::RegisterLua(LuaState& lua) { (void)lua; }

void s_Transform::OnSceneStart() { Update(); }

void s_Transform::Update() {
  for (c_Transform* t : transformManager.mDenseList) t->Update();
}

void s_Transform::OnComponentAdded(ComponentBase* component) {
  std::printf("Transform Added: %p\n", static_cast<void*>(component));
}
