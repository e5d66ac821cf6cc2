/*
 * Turns the key codes queued on a component into request flags on the c_Logic of the same entity,
 * plus a few game-wide actions: scene changes and the god-mode switch. s_Input appends the codes
 * with QueueInputKey and runs Update after it has refreshed the snapshots and the gamepads. The
 * queue carries presses; held keys are read from the snapshots instead. The movement flags are set
 * here and not cleared here.
 */
#include "Engine/Input/c_Input.h"

#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Serialization/Serializer.h"
#include "Platform/VirtualKeys.h"

// Replaceable pointer: a null one silences PlayNoEnergy. The last argument is ignored, and a null
// channel is passed on.
OneShotSoundPlayer g_InputOneShotPlayer = [](const std::string& fileName, c_Audio* audio, void*) {
  PlayOneShotAudio(fileName, audio, nullptr);
};

namespace {
constexpr int kPlayerType = 1;  // LOGIC_TYPES PLAYER

void PlayNoEnergy(Entity* entity) {
  // Without a c_Audio the one-shot plays on its own channel.
  if (g_InputOneShotPlayer) g_InputOneShotPlayer("NoEnergy.wav", entity->GetComponent<c_Audio>(), nullptr);
}

// The debug keys act once per frame, however many components see them.
bool TakeDebugKey(unsigned code) { return !g_s_Input || g_s_Input->TakeDebugKey(code); }
}  // namespace

void c_Input::Update() {
  if (!active) return;
  Entity* entity = g_Engine ? g_Engine->factory.GetEntity(entityID) : nullptr;
  // The factory answers another entity for an absent id: that one's logic is
  // not this component's to drive.
  if (entity && entity->mID != entityID) entity = nullptr;
  // A null logic does not end the update: the cases test it, the debug keys work without it, and
  // the queue is still emptied.
  c_Logic* logic = entity ? entity->GetComponent<c_Logic>() : nullptr;
  const bool paused = g_Engine && g_Engine->isPaused;
  const bool playing = g_Engine && g_Engine->isPlaying;
  Entity* player = g_s_Logic ? g_s_Logic->mPlayerEntity.Get() : nullptr;

  for (const uint32_t code : mKeyQueue) {
    switch (code) {
      case vk::LButton:
        if (logic && !paused && entity == player) {
          // Each accepted click flips the request, so a second click withdraws it. Energy is not
          // tested here; the STRETCH_MODE checker requires it to be above 0.
          if (logic->type == kPlayerType && logic->dialogueHack && logic->mOnGround && !logic->IsInShadow()) {
            logic->mStretchInput = !logic->mStretchInput;
          }
          if (logic->mShadowEnergy <= 0.0f) PlayNoEnergy(entity);
        }
        break;
      case vk::RButton:
        if (logic && !paused && logic->mShadowEnergy <= 0.0f) PlayNoEnergy(entity);
        break;
      case vk::Space:
        if (logic) logic->mActionKey = vk::Space;
        break;
      case vk::Key7:
        // The playing test comes first, so a press outside play does not use up the key's one
        // action for the frame.
        if (playing && TakeDebugKey(code)) Serializer::ChangeScene("Level2Complete.txt.txt", true);
        break;
      case vk::A:
        if (logic) logic->mInputLeft = true;
        break;
      case vk::D:
        if (logic) logic->mInputRight = true;
        break;
      case vk::E:
        if (logic) {
          logic->mInteract = true;
          // One field serves Space and E, so the later code wins: Space then E in one queue leaves
          // E.
          logic->mActionKey = vk::E;
        }
        break;
      case vk::S:
        if (logic) logic->mInputBack = true;
        break;
      case vk::W:
        if (logic) logic->mInputForward = true;
        break;
      case vk::F3:
        if (playing && TakeDebugKey(code)) Serializer::ChangeScene("Level3.txt.txt", true);
        break;
      case vk::F7:
        if (playing && g_s_Logic && TakeDebugKey(code)) g_s_Logic->mGodMode = !g_s_Logic->mGodMode;
        break;
      default:
        break;
    }
  }
  mKeyQueue.clear();
}

const property::table& c_Input::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<c_Input>("c_Input",
      property::BaseScope<ComponentBase>("ComponentBase"));
  return table;
}
