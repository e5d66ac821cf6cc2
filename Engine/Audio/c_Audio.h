#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Audio/AudioFade.h"
#include "Engine/Core/ComponentBase.h"
#include "Engine/Math/Vector.h"
#include "Platform/Sound/SoundLibrary.h"

// One loaded sound of the audio system (Engine/Audio/SoundEntry.h).
struct SoundEntry;

// A sound on an entity, played by the audio system on the component's own
// channel: through its requests (mPlaySound) at each audio update, or by the
// play operations of s_Audio.h given the component. A copy takes every
// member, the component part included; the manager then gives it its owner
// and handle.
class c_Audio : public ComponentOf<c_Audio> {
 public:
  static constexpr ComponentType kComponentType = component_type::Audio;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Audio"; }

  // Stops the component's channel `seconds` from now on the mixer clock (0:
  // at once).
  void StopAfter(float seconds);
  // Starts the running (true) or walking footstep loop of an enemy or worker,
  // placed in 3D at mPosition, at master volume x mVolume. Nothing without
  // footstep entries.
  void PlayFootsteps(bool running);

  // File name in the audio folder; the play operations overwrite it with the
  // file they play on this component.
  std::string mFileName = "pupwhimper.wav";
  // Plays the stream (a loop) rather than the one-shot.
  bool mLooping = false;
  float mVolume = 1.0f;
  // Request: start playing at the next audio update.
  bool mPlaySound = false;
  bool mStopLoop = false;
  // The channel is positioned in 3D.
  bool mIs3D = false;
  // Sound mode last set on the played sound (9, 10, 17 or 18).
  int mCurrentMode = 0;
  // 3D position given to the sound layer.
  Vector3f mPosition{};
  snd::Channel mChannel{};
  // The footstep streams of enemies and workers. Shared, so that a copy of
  // the component never leaves its source with a freed entry (or frees one
  // twice); the entry goes with its last holder.
  std::shared_ptr<SoundEntry> mWalkingSteps;
  std::shared_ptr<SoundEntry> mRunningSteps;
  // Scratch values of fades and delayed stops.
  uint64_t mDSPClock = 0;
  int mSampleRate = 0;
  // The fade used when the component plays with a fade.
  AudioFade mFade{};
};
