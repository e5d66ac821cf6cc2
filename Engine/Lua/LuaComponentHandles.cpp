/*
 * Packs a component's or entity's ids and serial into a handle, and passes them back to object_ref
 * to find it again.
 */
#include "Engine/Lua/LuaComponentHandles.h"

#include "Engine/Core/Entity.h"
#include "Engine/Core/ObjectRef.h"

LuaHandle MakeComponentHandle(const ComponentBase& component) {
  return LuaHandle{static_cast<std::uint32_t>(component.GetType()), component.id.instance_id, 0,
                   component.mSerial.value};
}

ComponentBase* ResolveComponentHandle(const LuaHandle& handle) {
  return object_ref::FindComponent(handle.type, handle.id, handle.serial);
}

LuaHandle EntityHandle(const Entity& entity) {
  return LuaHandle{kEntityHandleType, entity.mID, 0, entity.mSerial.value};
}

Entity* ResolveEntity(const LuaHandle& handle) {
  // Component handles keep their type id in this field; unchecked, an instance id would be looked
  // up as an entity id.
  return handle.type == kEntityHandleType ? object_ref::FindEntity(handle.id, handle.serial) : nullptr;
}
