#include "Engine/Audio/SoundEntry.h"

SoundEntry::~SoundEntry() { ReleaseSound(); }

void SoundEntry::SetSound(snd::Sound* newSound, const std::shared_ptr<const int>& life) {
  ReleaseSound();
  sound = newSound;
  mSystemLife = life;
}

void SoundEntry::ReleaseSound() {
  // A closed system has freed its sounds already; the pointer may even name
  // a sound of a newer system by now, so it is never passed on.
  if (sound != nullptr && !mSystemLife.expired()) snd::ReleaseSound(sound);
  sound = nullptr;
  mSystemLife.reset();
}

void SoundEntry::MarkPlaying(snd::Channel played) {
  playing = true;
  playingChannel = played;
}

bool SoundEntry::IsPlaying() {
  if (playing) {
    float volume = 0.0f;
    if (snd::GetVolume(playingChannel, &volume) != snd::kOk) playing = false;
  }
  return playing;
}
