#pragma once
#include <memory>
#include <string>

#include "Platform/Sound/SoundLibrary.h"

// One loaded sound of the audio system: a file of the audio folder as a
// stream or as a one-shot (owned by the system's maps), or a footstep loop of
// an enemy (shared by the c_Audio that holds it and its copies). The entry
// owns its sound and releases it when it goes, as long as the sound system
// that made the sound is still open.
struct SoundEntry {
  SoundEntry() = default;
  explicit SoundEntry(std::string entryName) : name(std::move(entryName)) {}
  ~SoundEntry();
  SoundEntry(const SoundEntry&) = delete;
  SoundEntry& operator=(const SoundEntry&) = delete;

  // The file name ("pupwhimper" for footstep entries).
  std::string name;
  // Set by a play operation; clears when the channel of that play ends, and
  // by PauseOneShotAudio.
  bool playing = false;
  // The last pause state given by the pause-all operations; cleared by the
  // stop operations.
  bool paused = false;
  snd::Sound* sound = nullptr;
  // The entry's own channel (null until first played on it).
  snd::Channel channel;

  // The channel of the play that set `playing` (the entry's own, or the
  // channel of the component it played on).
  snd::Channel playingChannel;
  // The entry channel's own volume factor; the master volume multiplies it.
  float volumeFactor = 1.0f;

  // Takes `newSound` (made by the system `life` stands for), releasing the
  // sound it held.
  void SetSound(snd::Sound* newSound, const std::shared_ptr<const int>& life);
  // Releases the sound (stopping its channels) while its system is open.
  void ReleaseSound();
  // Marks the entry playing on `channel`.
  void MarkPlaying(snd::Channel played);
  // `playing`, cleared first when the channel of the play that set it has
  // ended.
  bool IsPlaying();

 private:
  std::weak_ptr<const int> mSystemLife;
};
