/*
 * Runs a wall switch from its sphere trigger: each update works out whether the player is inside
 * or has just left, then handles leaving, standing inside and pressing E, in that order. The
 * prompt is a single UI element looked up by group and name, and sPromptSoundStarted is shared
 * between switches, so what one switch does affects the others. Requests reach the player's
 * machine through fields written on its c_Logic.
 */
#include "Engine/BasicStates/SwitchState.h"

#include <string>

#include "Engine/Audio/s_Audio.h"
#include "Engine/BasicStates/StateOwner.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/UI/s_UI.h"

namespace {
constexpr const char* kPrompt = "LightSwitchPrompt";
constexpr const char* kPromptSound = "SwitchPrompt.wav";
constexpr int kPromptGroup = 3;
constexpr int kClipInside = 7;
constexpr int kClipLeft = 8;
constexpr uint32_t kClipPressedAt = 9;
constexpr int kClipPressedOther = 10;

c_UI* FindPrompt() {
  if (!g_s_UI) return nullptr;
  for (c_UI* ui : g_s_UI->uiManager.mDenseList) {
    if (ui && ui->mUIGroup == kPromptGroup && ui->mUIName == kPrompt) return ui;
  }
  return nullptr;
}

void ShowPrompt(int clip) {
  if (g_s_UI) g_s_UI->ShowInGameUI(kPrompt, true, clip);
}

// Stops the stream's own channel and marks it not playing.
void StopStream(const std::string& name) {
  SoundEntry* entry = g_s_Audio ? g_s_Audio->FindStream(name) : nullptr;
  if (!entry) return;
  snd::Stop(entry->channel);
  entry->playing = false;
}

// With a component the loop runs on that component's channel, so stopping the entry's own channel
// would not reach it. The entry's playing mark is cleared in both cases, since both ways of
// playing set it.
void SilencePromptSound(c_Audio* audio) {
  if (audio) {
    audio->StopAfter(0.0f);
  } else {
    SoundEntry* entry = g_s_Audio ? g_s_Audio->FindStream(kPromptSound) : nullptr;
    if (entry) snd::Stop(entry->channel);
  }
  if (SoundEntry* entry = g_s_Audio ? g_s_Audio->FindStream(kPromptSound) : nullptr) entry->playing = false;
}
}  // namespace

const property::table& SwitchState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<SwitchState>("SwitchState",
      property::Member<&SwitchState::pitch>("pitch").Help("SwitchState"),
      property::Member<&SwitchState::position>("position").Help("SwitchState"));
  return table;
}

void SwitchState::OnEnter() {
  if (c_Audio* audio = GetAudio(OwnerEntity(*this))) audio->mVolume = 0.35f;
}

void SwitchState::Update(float dt) {
  (void)dt;
  Entity* e = OwnerEntity(*this);
  c_SphereCollider* trigger = GetSphereCollider(e);
  if (!e || !trigger) return;
  c_Audio* audio = GetAudio(e);
  Entity* player = trigger->fGetTriggerCollisions("Player");
  const c_Collider* exited = trigger->GetLastExited();
  Entity* exitedOwner = exited && g_Engine ? g_Engine->factory.FindEntity(exited->entityID) : nullptr;
  const bool playerLeft = (exitedOwner && exitedOwner->mTag == "Player") || (mPlayerWasInside && !player);
  // Overwritten only after the test above, which needs the value from the previous update: true
  // there and no player now means the player has left.
  mPlayerWasInside = player != nullptr;
  c_UI* prompt = FindPrompt();

  if (playerLeft) {
    ShowPrompt(kClipLeft);
    SilencePromptSound(audio);
    sPromptSoundStarted = false;
  }
  c_Logic* playerLogic = player ? player->GetComponent<c_Logic>() : nullptr;
  if (player && !(g_s_UI && g_s_UI->IsInGameUIDisplayed("AbsorbtionPrompt"))) {
    if (prompt && !prompt->display) ShowPrompt(kClipInside);
    if (!audio) return;
    // The flag stays set after E silences the sound, so a player who remains in the trigger does
    // not start the loop again on the next update.
    if (!sPromptSoundStarted) {
      sPromptSoundStarted = true;
      PlayLoopAudio(kPromptSound, audio, nullptr);
    }
    if (playerLogic) playerLogic->mLightSwitch = e;
  }
  if (player && playerLogic && g_s_Input && g_s_Input->IsKeyTriggered('E')) {
    playerLogic->mLightSwitchRequest = true;
    // The light-switch state flies to the switch the player names: the one
    // that raised the request.
    playerLogic->mLightSwitch = e;
    SilencePromptSound(audio);
    StopStream("PlayerWalk.wav");
    StopStream("PlayerSneak.wav");
    // A prompt whose currIndex is 9 is given clip 9 again; with another value, such as 7 from
    // standing inside, it is given clip 10.
    if (prompt) ShowPrompt(prompt->currIndex == kClipPressedAt ? static_cast<int>(kClipPressedAt) : kClipPressedOther);
  }
}
