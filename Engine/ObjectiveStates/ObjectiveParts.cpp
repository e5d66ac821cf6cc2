/*
 * Gives the objective states null-tolerant access to the engine's systems: each lookup tests the
 * global system first and yields null, false or no action when it is absent. States pass
 * themselves in, and EntityOf leads from a state through its owner component to the entity.
 */
#include "Engine/ObjectiveStates/ObjectiveParts.h"

#include <cstring>

#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/c_Collider.h"
#include "Engine/UI/s_UI.h"

namespace objective {

namespace {
constexpr int kKeyE = 69;
constexpr uint32_t kInGameGroup = 3;
}  // namespace

Entity* EntityOf(const LogicState& state) {
  if (!state.mParent || !g_Engine) return nullptr;
  return g_Engine->factory.FindEntity(state.mParent->entityID);
}

Entity* Player() { return g_s_Logic ? g_s_Logic->mPlayerEntity.Get() : nullptr; }

c_Logic* PlayerLogic() {
  Entity* player = Player();
  return player ? player->GetComponent<c_Logic>() : nullptr;
}

// Compares this snapshot with the previous one, so holding the key down counts as a single press.
bool EPressed() { return g_s_Input && g_s_Input->IsKeyDown(kKeyE) && !g_s_Input->WasKeyDown(kKeyE); }

void RecordUse(const LogicState& state) {
  if (c_Logic* player = PlayerLogic()) player->door_switch_key_list.emplace_back(&state);
}

c_UI* InGameElement(const std::string& name) {
  if (!g_s_UI) return nullptr;
  for (c_UI* ui : g_s_UI->uiManager.mDenseList) {
    // The first match in list order wins when several elements share a name.
    if (ui && ui->mUIGroup == kInGameGroup && ui->mUIName == name) return ui;
  }
  return nullptr;
}

void ShowClip(const std::string& element, int clip) {
  if (g_s_UI) g_s_UI->ShowInGameUI(element, true, clip);
}

bool IsDisplayed(const std::string& element) { return g_s_UI && g_s_UI->IsInGameUIDisplayed(element); }

bool PlayerJustLeft(const c_Collider& trigger) {
  const c_Collider* left = trigger.GetLastExited();
  if (!left || !g_Engine) return false;
  const Entity* entity = g_Engine->factory.FindEntity(left->entityID);
  return entity && entity->mTag == "Player";
}

void PlayOneShot(const std::string& file, c_Audio& audio) { PlayOneShotAudio(file, &audio, nullptr); }

// Slots fill from the front, so the first empty one proves that `part` has not been logged yet.
// Once all eight hold other names, a further missing part still returns false but is not logged.
bool MissingParts::Check(bool present, const LogicState& state, const char* kind, const char* part,
                         const char* consequence) {
  if (present) return true;
  for (const char*& slot : mLogged) {
    if (slot && std::strcmp(slot, part) == 0) return false;
    if (slot) continue;
    // The pointer is stored, not the text, so `part` must outlive this object; a string literal
    // does.
    slot = part;
    const Entity* entity = EntityOf(state);
    LogToEngine("%s \"%s\" has no %s: %s\n", kind, entity ? entity->mName.c_str() : "", part, consequence);
    return false;
  }
  return false;
}

}  // namespace objective
