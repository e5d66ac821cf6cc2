#include "Engine/PlayerStates/PlayerStateParts.h"

#include "Engine/Core/Engine.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"

namespace player_parts {

namespace {
// Machines are built anew at every scene start, each with an id of its own:
// keyed by it, a line comes once per scene.
bool FirstReport(const char* state, const c_Logic* owner, const std::string& what) {
  if (!g_s_Logic) return false;
  const int machine = owner && owner->mStateMachine ? owner->mStateMachine->id : -1;
  return g_s_Logic->FirstTime(std::string(state) + " " + std::to_string(machine) + " " + what);
}

// The first group-3 element with the name, searched in the element list.
c_UI* FindElement(const std::string& name) {
  if (!g_s_UI) return nullptr;
  for (c_UI* element : g_s_UI->uiManager.mDenseList) {
    if (element && element->mUIGroup == 3 && element->mUIName == name) return element;
  }
  return nullptr;
}
}  // namespace

void ReportMissing(const char* state, const Entity* entity, const c_Logic* owner, const char* what) {
  if (!entity || !FirstReport(state, owner, std::string(entity->mName) + " " + what)) return;
  LogToEngine("%s: %s has no %s: the steps that need it are left out\n", state, entity->mName.c_str(), what);
}

c_UI* Element(const char* state, const c_Logic* owner, const std::string& name) {
  c_UI* element = FindElement(name);
  if (!element && FirstReport(state, owner, "element " + name)) {
    LogToEngine("%s: the interface has no element %s: the steps that need it are left out\n", state, name.c_str());
  }
  return element;
}

c_Transform* ElementTransform(const std::string& name) {
  c_UI* element = FindElement(name);
  Entity* entity = element && g_Engine ? g_Engine->factory.FindEntity(element->entityID) : nullptr;
  return entity ? entity->GetComponent<c_Transform>() : nullptr;
}

}  // namespace player_parts
