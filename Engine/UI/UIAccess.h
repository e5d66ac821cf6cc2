#pragma once
// Small lookups shared by the screens and the element half of the interface.
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"

namespace ui_access {

// Slider knobs travel in x between these.
inline constexpr float kKnobLeft = 0.08f;
inline constexpr float kKnobRight = 0.52f;

inline bool Triggered(int code) { return g_s_Input && g_s_Input->IsKeyTriggered(code); }
inline bool Released(int code) { return g_s_Input && g_s_Input->IsKeyReleased(code); }
inline bool Down(int code) { return g_s_Input && g_s_Input->IsKeyDown(code); }

inline Entity* EntityOf(const c_UI& element) {
  return g_Engine ? g_Engine->factory.FindEntity(element.entityID) : nullptr;
}

inline c_Transform* TransformOf(Entity* entity) { return entity ? entity->GetComponent<c_Transform>() : nullptr; }

// The element of a grouped entity, or null once the entity is gone.
inline c_UI* ElementOf(const EntityRef& ref, Entity** entityOut = nullptr) {
  Entity* entity = ref.Get();
  if (entityOut) *entityOut = entity;
  return entity ? entity->GetUIComponent() : nullptr;
}

}  // namespace ui_access
