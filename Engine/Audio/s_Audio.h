#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Audio/AudioFade.h"
#include "Engine/Audio/SoundEntry.h"
#include "Engine/Audio/c_Audio.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/Math/Vector.h"
#include "Platform/Sound/SoundLibrary.h"

class Entity;

// The audio system. At start-up it opens the sound device and loads every
// file of the audio folder twice: as a looping stream and as a one-shot.
// Game code plays, pauses, stops and fades them by file name (the free
// functions below), either on the entry's own channel or on the channel of a
// c_Audio; it serves the c_Audio components (type 14), their requests, 3D
// positions and the footsteps of enemies, and places the listener.
//
// Without a sound device the game runs silently: every operation still
// works, nothing sounds. A file that cannot be read or decoded is skipped
// with one line in the engine log.
class s_Audio : public SystemBase {
 public:
  // Closes the sound system when Shutdown has not.
  ~s_Audio() override;
  std::string GetName() override;
  // Enters the audio manager (14) in the factory's registry, opens the
  // sound system with 32 voices and loads the audio folder.
  void Init() override;
  // Getc_Audio, c_Audio, s_Audio, GetAudioSystem, ActivateOneShotWithAudio,
  // DeactivateOneShotAudio.
  void RegisterLua(LuaState& lua) override;
  // Gives every c_Audio of an entity tagged "Enemy", "PatrolEnemy" or
  // "Worker" its walking and running footstep loops.
  void OnSceneStart() override;
  // Component positions and requests, the listener, then the sound system's
  // own update (reaping ended channels, fades, delayed stops).
  void Update() override;
  // Prints "Audio Added: " and the component's name.
  void OnComponentAdded(ComponentBase* component) override;
  // Releases every sound, empties the maps and closes the sound system (its
  // context and device).
  void Shutdown() override;

  // Plays the stream on its own channel at volume x master.
  void fActivateLoopAudioWithVolume(const std::string& name, float volume);
  // The master volume.
  float fGetSystemVolume() const { return mMasterVolume; }
  // Stops every stream channel and every component channel.
  void StopAllLoops();
  // Loads the one-shot of `name` (again) into the one-shot map, releasing
  // the sound it replaces. A file that fails to load is logged and the
  // entry keeps what it had.
  void LoadSound(const std::string& name);

  // The entries of a file name, or null.
  SoundEntry* FindStream(const std::string& name);
  SoundEntry* FindOneShot(const std::string& name);
  // Clears the playing marks whose play has ended (also done by Update and
  // the stop operations).
  void RefreshMarks();
  // Sound is on, the system usable and open: plays may start.
  bool CanPlay() const { return m_IsOn && mUsable && mSystem != nullptr; }

  // The sound system; null without a device.
  snd::System* mSystem = nullptr;
  // Result of the most recent sound call (kept, never reported).
  int mLastResult = 0;
  // Given to the sound system each frame.
  Vector3f mListenerPosition{};
  Vector3f mListenerForward{};
  Vector3f mListenerUp{};
  // Every file of the audio folder: created non-looping, and looping.
  std::map<std::string, std::unique_ptr<SoundEntry>> mOneShots;
  std::map<std::string, std::unique_ptr<SoundEntry>> mStreams;
  // Manager id 14; its dense list is the component list.
  ComponentManager<c_Audio> audioManager;
  // Sound is enabled; when false nothing is created or played.
  bool m_IsOn = true;
  // Cleared for good when the sound system cannot be created or opened.
  bool mUsable = true;
  // Multiplies component and explicit volumes.
  float mMasterVolume = 1.5f;
  // Scratch values of fades on entry channels.
  uint64_t mFadeClock = 0;
  int mFadeRate = 0;

  // Where the sounds are read from. Set before Init (tests use a folder of
  // their own).
  std::string mFolder = "./Assets/Audio/";
  // Above zero: Init mixes on a loopback device at this many samples per
  // second instead of the default output; the caller renders it with
  // snd::RenderLoopback (tests and measurements).
  int mLoopbackRate = 0;

  // What the last focus loss paused (channels that were sounding, and the
  // entries' earlier paused flags); the focus regain resumes exactly these.
  std::vector<snd::Channel> mFocusPaused;
  std::vector<std::pair<SoundEntry*, bool>> mFocusFlags;
  bool mFocusLost = false;

  // Stands for the open sound system: entries made by it release their
  // sounds only while it lives.
  std::shared_ptr<const int> mSystemLife;

 private:
  void LoadFolder();
  // Creates the stream or the one-shot of `name` into its entry. False when
  // the file could not be loaded (logged).
  bool LoadInto(SoundEntry& entry, const std::string& name, bool stream);
  void UpdateComponent(c_Audio& audio);
  void UpdateListener();
};

extern s_Audio* g_s_Audio;

// Plays the stream of `name`, unpaused, and marks its entry playing. With a
// component: on the component's channel (its mFileName becomes `name`), 3D
// when mIs3D, at master x mVolume, with the component's own mFade when a fade
// is given. Without: on the entry's own channel at the master volume, with
// the given fade. Unknown names play nothing.
void PlayLoopAudio(const std::string& name, c_Audio* audio, const AudioFade* fade);
// The same with the one-shot of `name`; returns its entry (null for an
// unknown name).
SoundEntry* PlayOneShotAudio(const std::string& name, c_Audio* audio, const AudioFade* fade);
// Plays the one-shot on its own channel at volume x master.
void PlayOneShotWithVolume(const std::string& name, float volume);
// Pauses the one-shot's own channel and clears its playing mark.
void PauseOneShotAudio(const std::string& name);
// StopAllLoops, then stops every one-shot channel; the paused flags clear.
// Footstep loops go on (they end with their components).
void StopAllAudio();
// Pauses or resumes every stream, one-shot, component and footstep channel.
// (The window's focus changes: a resume after a pause resumes exactly what
// that pause silenced, so what the pause menu or PauseOneShotAudio paused
// stays paused.)
void PauseAllAudio(bool paused);
// The same, leaving the stream "LevelBGM.wav" and every component playing
// "LevelBGM.wav" (with its footsteps) alone: the pause menu.
void PauseAllAudioExceptLevelBGM(bool paused);
// Sets the master volume: entry channels get their own factor x master,
// component channels master x mVolume; footsteps are left alone.
void SetMasterVolume(float volume);
// Appends the name of every regular file of `folder` to `list`, in listing
// order; returns the number appended, or -1 when there is no such folder.
int GetFileNamesInDirectory(std::vector<std::string>& list, const std::string& folder);
// The entity's first c_Audio, or null.
c_Audio* GetAudio(Entity* entity);

// The mixer clock `seconds` after `clock` at `rate` samples per second, in
// single precision as the fades use it; `clock` itself for a duration that is
// negative or not a number.
uint64_t MixClockAfter(uint64_t clock, int rate, float seconds);
