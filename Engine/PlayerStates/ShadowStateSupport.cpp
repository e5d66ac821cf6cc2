/*
 * Gives the stretching and swimming states their shared lookups and their small effects on the
 * form, the gauge, the player's sound and its energy. The functions keep nothing between calls:
 * they look up entities, components and systems anew, and leave the step out or give null when one
 * is missing. Some act on the player passed in, while the energy payment finds the logic system's
 * player itself.
 */
#include "Engine/PlayerStates/ShadowStateSupport.h"

#include <algorithm>

#include "Engine/Audio/SoundEntry.h"
#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/MovementLogicNodes/MovementSupport.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"

namespace shadow_state {

Entity* FormOf(Entity* player, const c_Logic* owner, const char* state) {
  auto* own = player ? player->GetComponent<c_ShadowStretching>() : nullptr;
  if (!own) {
    movement::ReportMissing(player, owner, "c_ShadowStretching");
    return nullptr;
  }
  // A negative id means no form and has to be caught before the cast, which would turn -1 into
  // 4294967295. The tag test below then rejects an id that leads to some other entity.
  Entity* form = own->mShadowEntityId >= 0 && g_Engine
                     ? g_Engine->factory.FindEntity(static_cast<uint32_t>(own->mShadowEntityId))
                     : nullptr;
  if (form && form->mTag == kFormTag) return form;
  movement::ReportMissing(player, owner, (std::string("shadow form for ") + state).c_str());
  return nullptr;
}

void LoopGauge(Entity* player, const c_Logic* owner, bool loop) {
  if (c_UI* gauge = movement::InGameElement(kGauge)) {
    gauge->mLoop = loop;
  } else {
    movement::ReportMissing(player, owner, "\"ShadowGaugeTop\" element");
  }
}

void ShowVignette(bool show) {
  if (g_s_UI) g_s_UI->ShowVignette(show);
}

Keys HeldKeys() {
  Keys k;
  k.w = movement::Held('W');
  k.a = movement::Held('A');
  k.s = movement::Held('S');
  k.d = movement::Held('D');
  return k;
}

void Stop(c_Rigidbody* body) {
  if (body) body->fResetMovement();
}

void StopMovingLoop(Entity* player) {
  c_Audio* audio = GetAudio(player);
  if (!audio) {
    movement::StopLoop(kMovingLoop);
    return;
  }
  audio->StopAfter(0.0f);
  // The channel is stopped through the player's c_Audio, but the playing mark sits on the stream's
  // own entry, so it is cleared separately.
  if (SoundEntry* entry = g_s_Audio ? g_s_Audio->FindStream(kMovingLoop) : nullptr) entry->playing = false;
}

Entity* LogicPlayer() { return g_s_Logic ? g_s_Logic->mPlayerEntity.Get() : nullptr; }

void PayEnergy(float cost) {
  Entity* player = LogicPlayer();
  c_Logic* logic = player ? player->GetComponent<c_Logic>() : nullptr;
  if (!logic) return;
  // With 15 energy left, a cost of 20 leaves 0, not -5.
  logic->mShadowEnergy = std::max(0.0f, logic->mShadowEnergy - cost);
}

void PlayEffect(Entity* player, const std::string& sheet, unsigned lastFrame) {
  c_UI* effect = player ? player->GetComponent<c_UI>() : nullptr;
  if (!effect) return;
  effect->display = true;
  effect->currIndex = 0;
  effect->spriteSheetTextureName = sheet;
  effect->mStartFrame = 0;
  effect->mEndFrame = lastFrame;
  effect->mDisplayAfter = false;
}

}  // namespace shadow_state
