/*
 * Converts between pointers to machines or states and the LuaHandle values that scripts keep. The
 * Make functions record the owner component's instance id and serial instead of an address. The
 * Resolve functions check the handle's type, find the owner through OwnerOf and read the machine
 * it holds at that moment.
 */
#include "Engine/Lua/LuaLogicHandles.h"

#include <vector>

#include "Engine/Core/ObjectRef.h"
#include "Engine/Logic/LogicStateRef.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_Logic.h"

namespace {

// The owner a machine or state handle names, while it is filed.
c_Logic* OwnerOf(const LuaHandle& handle) {
  if (handle.serial == 0) return nullptr;
  return dynamic_cast<c_Logic*>(object_ref::FindComponent(component_type::Logic, handle.id, handle.serial));
}

}  // namespace

LuaHandle MakeMachineHandle(const StateMachine& machine) {
  const c_Logic* owner = machine.mOwner;
  // A machine its owner no longer holds gets an empty handle, since resolving the owner's id would
  // give a different machine.
  if (!owner || owner->mStateMachine != &machine) return LuaHandle{kMachineHandleType, 0, 0, 0};
  return LuaHandle{kMachineHandleType, owner->id.instance_id, 0, owner->mSerial.value};
}

StateMachine* ResolveMachineHandle(const LuaHandle& handle) {
  if (handle.type != kMachineHandleType) return nullptr;
  c_Logic* owner = OwnerOf(handle);
  return owner ? owner->mStateMachine : nullptr;
}

LuaHandle MakeStateHandle(const LogicState& state) {
  const LogicStateRef ref(&state);
  if (!ref.Owner().IsSet()) return LuaHandle{kStateHandleType, 0, 0, 0};
  return LuaHandle{kStateHandleType, ref.Owner().Handle().instance_id, ref.Position(), ref.Owner().Serial()};
}

LogicState* ResolveStateHandle(const LuaHandle& handle) {
  if (handle.type != kStateHandleType) return nullptr;
  c_Logic* owner = OwnerOf(handle);
  if (!owner || !owner->mStateMachine) return nullptr;
  const std::vector<LogicState*>& list = owner->mStateMachine->mStateList;
  // A position past the end, say 3 in a list of 3 states, gives null.
  return handle.index < list.size() ? list[handle.index] : nullptr;
}
