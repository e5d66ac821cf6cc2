#include "Engine/Lua/LuaComponentHandles.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"

LuaHandle MakeComponentHandle(const ComponentBase& component) {
  return LuaHandle{static_cast<std::uint32_t>(component.GetType()), component.id.instance_id, 0,
                   component.mSerial.value};
}

ComponentBase* ResolveComponentHandle(const LuaHandle& handle) {
  if (!g_Engine) return nullptr;
  BaseManager* manager = g_Engine->factory.FindManager(handle.type);
  if (!manager) return nullptr;
  ComponentBase* component = manager->GetById(handle.id);
  return component && component->mSerial.value == handle.serial ? component : nullptr;
}

LuaHandle EntityHandle(const Entity& entity) {
  return LuaHandle{kEntityHandleType, entity.mID, 0, entity.mSerial.value};
}

Entity* ResolveEntity(const LuaHandle& handle) {
  if (!g_Engine || handle.type != kEntityHandleType) return nullptr;
  auto& entities = g_Engine->factory.mEntities;
  auto it = entities.find(handle.id);
  return it != entities.end() && it->second.mSerial.value == handle.serial ? &it->second : nullptr;
}
