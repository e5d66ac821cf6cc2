#pragma once
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/c_Logic.h"

// The entity of the state's owner c_Logic, or null (no owner, or the
// entity is gone).
inline Entity* OwnerEntity(const LogicState& state) {
  if (!state.mParent || !g_Engine) return nullptr;
  return g_Engine->factory.FindEntity(state.mParent->entityID);
}
