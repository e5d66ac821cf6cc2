#include "Engine/Core/FactoryBase.h"

#include "Engine/Core/Engine.h"
#include "Engine/Serialization/Serializer.h"

void FactoryBase::Init() {}
void FactoryBase::RegisterLua(LuaState& lua) { (void)lua; }
void FactoryBase::Shutdown() {}
void FactoryBase::RegisterPrototypes() {}
void FactoryBase::ClearAllManagers() {}

void FactoryBase::Update() {
  if (!mSceneChange || !g_Engine) return;
  Serializer::LoadScene(g_Engine->mCurrentScene, true);
  g_Engine->systemManager.PostSceneLoad();
  g_Engine->systemManager.OnSceneStart();
}
