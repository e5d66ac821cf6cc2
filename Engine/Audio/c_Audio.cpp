/*
 * Lists the component's properties and gives it two direct channel operations, a delayed stop and
 * the footstep loops, both of which work through g_s_Audio and do nothing without it.
 */
#include "Engine/Audio/c_Audio.h"

#include "Engine/Audio/s_Audio.h"

const property::table& c_Audio::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_Audio>("c_Audio",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<&c_Audio::mFileName>("mFileName"),
      Member<&c_Audio::mLooping>("mLooping"),
      Member<&c_Audio::mPlaySound>("mPlaySound"),
      Member<&c_Audio::mVolume>("mVolume"),
      Member<&c_Audio::mStopLoop>("mStopLoop"),
      Member<&c_Audio::mIs3D>("mIs3D"));
  return table;
}

void c_Audio::StopAfter(float seconds) {
  s_Audio* system = g_s_Audio;
  if (system == nullptr) return;
  system->mLastResult = snd::GetSampleRate(system->mSystem, &mSampleRate);
  system->mLastResult = snd::GetMixClock(mChannel, &mDSPClock);
  // A channel without a readable clock gets no stop. Otherwise, at 48000 samples per second, 0.5
  // seconds puts the stop 24000 samples after the clock.
  if (system->mLastResult != snd::kOk) return;
  system->mLastResult = snd::StopAtClock(mChannel, MixClockAfter(mDSPClock, mSampleRate, seconds));
}

void c_Audio::PlayFootsteps(bool running) {
  mCurrentMode = snd::kLoop3D;
  s_Audio* system = g_s_Audio;
  SoundEntry* steps = running ? mRunningSteps.get() : mWalkingSteps.get();
  if (system == nullptr || steps == nullptr || !system->CanPlay()) return;
  // The footstep streams are created in a 2D mode, so 3D has to be set before the play.
  system->mLastResult = snd::SetSoundMode(steps->sound, snd::kLoop3D);
  // Starts paused, so that volume and position are in place before the first audible sample.
  system->mLastResult = snd::Play(system->mSystem, steps->sound, true, &steps->channel);
  system->mLastResult = snd::SetVolume(steps->channel, system->mMasterVolume * mVolume);
  // Placed before it sounds (the audio update keeps it there).
  system->mLastResult = snd::SetPosition(steps->channel, &mPosition);
  system->mLastResult = snd::SetPaused(steps->channel, false);
}
