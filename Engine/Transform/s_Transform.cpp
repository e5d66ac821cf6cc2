/*
 * Rebuilds the matrices of the managed transforms at scene start and on each later update, and
 * opens the same components to Lua scripts. Init enters the manager under the Transform type;
 * scripts then find a component by id through the global system pointer. Script setters change
 * plain members, so the world matrix follows at the next Update.
 */
#include "Engine/Transform/s_Transform.h"

#include <cstdio>

#include "Engine/Core/FactoryBase.h"
#include "Engine/Lua/LuaComponentHandles.h"
#include "Engine/Lua/LuaState.h"
#include "Engine/Lua/LuaVector.h"

s_Transform* g_s_Transform = nullptr;

s_Transform::~s_Transform() {
  // Destroying a system that the global does not name leaves the pointer as it is.
  if (g_s_Transform == this) g_s_Transform = nullptr;
}

std::string s_Transform::GetName() { return "Transform System"; }

void s_Transform::Init() { EnterComponentManager(transformManager, component_type::Transform); }

void s_Transform::RegisterLua(LuaState& lua) {
  // Replaces the Lua system's Vector3f with the same definition: both
  // constructors, ==, < and tostring.
  RegisterVector3f(lua);
  NewComponentUsertype<c_Transform>(lua, "c_Transform")
      .Constructor<>()
      .Method("fGetScale", &c_Transform::fGetScale)
      .Method("fGetRotation", &c_Transform::fGetRotation)
      .Method("fGetTranslation", &c_Transform::fGetTranslation)
      .Method("fSetScale", &c_Transform::fSetScale)
      .Method("fSetRotation", &c_Transform::fSetRotation)
      .Method("fSetTranslation", &c_Transform::fSetTranslation)
      .Method("fScale", &c_Transform::fScale)
      .Method("fRotate", &c_Transform::fRotate)
      .Method("fTranslate", &c_Transform::fTranslate)
      .Field("mTrans", &c_Transform::mTrans)
      .Field("mScale", &c_Transform::mScale)
      .Field("mRotation", &c_Transform::mRotation)
      .Method("copy", &c_Transform::copy)
      .Method("reset", &c_Transform::reset);
  lua.SetFunction("Getc_Transform", [](LuaId<uint32_t> id) -> c_Transform* {
    return g_s_Transform ? FindFiledComponent(g_s_Transform->transformManager, id) : nullptr;
  });
}

void s_Transform::OnSceneStart() { Update(); }

void s_Transform::Update() {
  // A child listed before its parent composes with the parent's matrix from the previous pass, so
  // list order decides which of the two it sees.
  for (c_Transform* t : transformManager.mDenseList) t->Update();
}

void s_Transform::OnComponentAdded(ComponentBase* component) {
  std::printf("Transform Added: %p\n", static_cast<void*>(component));
}
