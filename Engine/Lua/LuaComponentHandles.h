#pragma once
// How scripts hold entities and components: by handle, resolved at every use.
//
// A component handle carries the component's type id, its instance id and its
// serial; resolving it asks the factory for the manager of that type, the
// manager for the instance id (two map lookups), and accepts the component
// found only when its serial matches. A destroyed component, or a newcomer
// filed under the same ids (ids restart with every level), resolves to
// nothing, so scripts read nil and their calls and writes raise errors.
// Entities work the same way through the factory's entity map.
//
// Every component class handed to scripts is registered with
// NewComponentUsertype (or declares the same Handles itself):
//
//   NewComponentUsertype<c_Rigidbody>(lua, "c_Rigidbody")
//       .Constructor<>()
//       .Field("mVelocity", &c_Rigidbody::mVelocity);

#include <cstdint>
#include <string>

#include "Engine/Core/Assert.h"
#include "Engine/Core/ComponentBase.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Lua/LuaState.h"

class Entity;

// The handle of a component: {type id, instance id, 0, serial}.
LuaHandle MakeComponentHandle(const ComponentBase& component);
// The component a handle names while it is filed in its manager; else null.
ComponentBase* ResolveComponentHandle(const LuaHandle& handle);

template <class T>
LuaHandle ComponentHandle(const T& component) {
  return MakeComponentHandle(component);
}
template <class T>
T* ResolveComponent(const LuaHandle& handle) {
  return dynamic_cast<T*>(ResolveComponentHandle(handle));
}

// The handle type of entities (no component type uses it).
inline constexpr std::uint32_t kEntityHandleType = 0xFFFFFFFFu;
LuaHandle EntityHandle(const Entity& entity);
// The entity of the engine's factory a handle names, or null.
Entity* ResolveEntity(const LuaHandle& handle);

// A component class as a usertype with ComponentBase's names and handles.
template <class T>
LuaUsertype<T> NewComponentUsertype(LuaState& lua, const std::string& name) {
  LuaUsertype<T> type = lua.NewUsertype<T>(name);
  type.template Base<ComponentBase>().Handles(&ComponentHandle<T>, &ResolveComponent<T>);
  return type;
}

// Makes sure components of class T reach scripts as handles, never as plain
// pointers: when no system has registered T, it gets a usertype with
// ComponentBase's names under `name`; a registration that forgot the handles
// is reported and given them.
template <class T>
void EnsureComponentHandles(LuaState& lua, const std::string& name) {
  lua_detail::TypeInfo& type = lua.Type<T>();
  if (type.name.empty()) {
    NewComponentUsertype<T>(lua, name);
  } else if (!ENGINE_ASSERT("LuaComponentHandles", type.makeHandle != nullptr)) {
    LuaUsertype<T>(lua, type).Handles(&ComponentHandle<T>, &ResolveComponent<T>);
  }
}

// The component filed under the instance id in the manager (the lookup of
// every Getc_... function); null for an empty id.
template <class T>
T* FindFiledComponent(ComponentManager<T>& manager, const LuaId<std::uint32_t>& id) {
  return id ? manager.GetById(*id) : nullptr;
}
