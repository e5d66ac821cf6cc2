#pragma once
// What the player's absorbing and light-switching states share: the parts
// they look up, each missing one reported once per scene, and the in-game
// elements they drive.
#include <string>

#include "Engine/Core/Entity.h"

class c_Logic;
class c_Transform;
class c_UI;

namespace player_parts {

// One engine-log line, once per built machine of the owner, state and part:
// `entity` lacks `what`, and the steps that need it are left out.
void ReportMissing(const char* state, const Entity* entity, const c_Logic* owner, const char* what);
// The entity's component of type T, or null (reported as above).
template <typename T>
T* Part(const char* state, Entity* entity, const c_Logic* owner, const char* what) {
  T* part = entity ? entity->GetComponent<T>() : nullptr;
  if (!part && entity) ReportMissing(state, entity, owner, what);
  return part;
}
// The in-game element of that name, or null (reported as a missing part of
// the interface).
c_UI* Element(const char* state, const c_Logic* owner, const std::string& name);
// The transform of that element's entity, or null.
c_Transform* ElementTransform(const std::string& name);

}  // namespace player_parts
