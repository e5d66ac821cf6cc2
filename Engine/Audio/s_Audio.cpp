/*
 * Runs the game's sound. The audio folder is loaded into two maps of entries, streams for loops
 * and samples for one-shots, which play on their own channels or on those of c_Audio components.
 * Components ask for sound through flags that Update consumes, while the free functions play at
 * once through g_s_Audio. A play starts paused, gets its volume and, where used, its fade and
 * position, and is then resumed. A life token shared with the entries tells them whether the
 * system that made their sounds is still open, which dictates the order in Shutdown.
 */
#include "Engine/Audio/s_Audio.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <set>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Lua/LuaComponentHandles.h"
#include "Engine/Lua/LuaState.h"
#include "Engine/Transform/c_Transform.h"
#include "Platform/FileSystem.h"

s_Audio* g_s_Audio = nullptr;

namespace {

constexpr int kVoices = 32;
// Compared as an exact string with stream names and with the components' mFileName.
const char* const kLevelMusic = "LevelBGM.wav";

// One line for a file that could not be loaded: its name and why.
void LogSkipped(const std::string& name, int result, const std::string& reason) {
  if (!g_Engine) return;
  if (reason.empty()) {
    g_Engine->AddLog("Sound file skipped: %s (%s)\n", name.c_str(), snd::ResultText(result));
  } else {
    g_Engine->AddLog("Sound file skipped: %s (%s: %s)\n", name.c_str(), snd::ResultText(result), reason.c_str());
  }
}

// The entity that owns the component, or null (never another entity).
Entity* OwnerOf(const c_Audio& audio) {
  if (!g_Engine) return nullptr;
  auto& entities = g_Engine->factory.mEntities;
  auto it = entities.find(audio.entityID);
  return it == entities.end() ? nullptr : &it->second;
}

unsigned ModeFor(bool loop, bool is3D) {
  if (loop) return is3D ? snd::kLoop3D : snd::kLoop2D;
  return is3D ? snd::kOnce3D : snd::kOnce2D;
}

// A fade {start, end, duration} on a channel from the mixer clock now.
void ApplyFade(s_Audio& system, snd::Channel channel, const AudioFade& fade, uint64_t& clock, int& rate) {
  // `clock` and `rate` are the caller's scratch values and are overwritten here.
  system.mLastResult = snd::GetSampleRate(system.mSystem, &rate);
  system.mLastResult = snd::GetMixClock(channel, &clock);
  // Without a mixer clock no fade points are set, and the channel keeps the volume it has.
  if (system.mLastResult != snd::kOk) return;
  system.mLastResult = snd::AddFadePoint(channel, clock, fade.startVolume);
  // A fade from 0 to 1 over 2 seconds at 48000 samples per second puts its second point 96000
  // samples after the first.
  system.mLastResult = snd::AddFadePoint(channel, MixClockAfter(clock, rate, fade.duration), fade.endVolume);
}

// Starts `sound` with `mode` on a new channel, paused; `*out` is the channel
// (null when nothing started).
void StartPaused(s_Audio& system, snd::Sound* sound, unsigned mode, snd::Channel* out) {
  // A sound's mode is shared by all who play it: every play sets its own.
  system.mLastResult = snd::SetSoundMode(sound, mode);
  // The caller has to resume the channel once volume, fade and position are set; until then
  // nothing is heard.
  system.mLastResult = snd::Play(system.mSystem, sound, true, out);
}

// Places a component's new channel before it sounds (the audio update keeps
// it there).
void PlaceNewChannel(s_Audio& system, c_Audio& audio) {
  if (!audio.mIs3D) return;
  system.mLastResult = snd::SetPosition(audio.mChannel, &audio.mPosition);
  system.mLastResult = snd::SetSpatialLevel(audio.mChannel, 0.8f);
}

// Pauses or resumes one channel; `silenced` (when given) collects the
// channels a pause actually silenced.
void PauseChannel(snd::Channel channel, bool paused, std::vector<snd::Channel>* silenced) {
  if (channel.IsNull()) return;
  if (paused && silenced != nullptr) {
    // Starts as true so that a failed query records nothing. A channel that was already paused is
    // not recorded either, and so stays paused when the record is resumed.
    bool was = true;
    if (snd::GetPaused(channel, &was) == snd::kOk && !was) silenced->push_back(channel);
  }
  snd::SetPaused(channel, paused);
}

// Every stream, one-shot, component and footstep channel; with `exceptMusic`
// the "LevelBGM.wav" stream and every component playing it are left alone.
void PauseEverything(s_Audio& system, bool paused, bool exceptMusic, std::vector<snd::Channel>* silenced,
                     std::vector<std::pair<SoundEntry*, bool>>* flags) {
  for (auto* map : {&system.mStreams, &system.mOneShots}) {
    const bool streams = map == &system.mStreams;
    for (auto& [name, entry] : *map) {
      // Only the stream of that name is spared; a one-shot entry with the same name is still
      // paused.
      if (exceptMusic && streams && name == kLevelMusic) continue;
      PauseChannel(entry->channel, paused, silenced);
      // The old flag has to be saved before the next line overwrites it.
      if (flags != nullptr) flags->emplace_back(entry.get(), entry->paused);
      entry->paused = paused;
    }
  }
  for (c_Audio* audio : system.audioManager.mDenseList) {
    if (exceptMusic && audio->mFileName == kLevelMusic) continue;
    PauseChannel(audio->mChannel, paused, silenced);
    for (SoundEntry* steps : {audio->mWalkingSteps.get(), audio->mRunningSteps.get()})
      if (steps != nullptr) PauseChannel(steps->channel, paused, silenced);
  }
}

}  // namespace

uint64_t MixClockAfter(uint64_t clock, int rate, float seconds) {
  // Written as a negated comparison so that NaN, like a negative delay, returns the clock
  // unchanged.
  if (!(seconds >= 0.0f)) return clock;
  // Single precision holds whole numbers exactly only up to 2^24: a clock of 16777217 with a delay
  // of 0 becomes 16777216, and the maximum below brings it back to 16777217.
  const float end = static_cast<float>(clock) + static_cast<float>(rate) * seconds;
  // The literal rounds to 2^64, the first value a uint64_t cannot hold. Larger sums and NaN give
  // the highest clock instead of an undefined conversion.
  if (!(end < 18446744073709551615.0f)) return std::numeric_limits<uint64_t>::max();
  // Rounding to single precision may land a little before the clock.
  return std::max(clock, static_cast<uint64_t>(end));
}

// --- System steps -----------------------------------------------------------

s_Audio::~s_Audio() {
  Shutdown();
  // Cleared only when it still names this system, so destroying an old system leaves a newer one
  // in place.
  if (g_s_Audio == this) g_s_Audio = nullptr;
}

std::string s_Audio::GetName() { return "Audio System"; }

void s_Audio::Init() {
  EnterComponentManager(audioManager, component_type::Audio);
  // A repeated Init keeps an open system, and after a failed attempt mUsable stops it from trying
  // again.
  if (mSystem == nullptr && mUsable) {
    snd::System* system = nullptr;
    mLastResult = snd::CreateSystem(&system);
    if (mLastResult == snd::kOk) {
      mLastResult = mLoopbackRate > 0 ? snd::InitLoopbackSystem(system, kVoices, mLoopbackRate)
                                      : snd::InitSystem(system, kVoices);
      // The system was created but did not start, so it is closed here. mLastResult keeps the
      // start error for the checks below.
      if (mLastResult != snd::kOk) snd::CloseSystem(system);
    }
    if (mLastResult == snd::kOk) {
      mSystem = system;
      // Entries hold this token weakly; once it is reset they no longer hand their sounds back to
      // the library.
      mSystemLife = std::make_shared<const int>(0);
    } else {
      // No sound device: the game runs silently, and says so once.
      if (mLastResult == snd::kErrNoDevice && mLoopbackRate <= 0) {
        std::fprintf(stderr, "no sound device: running without sound\n");
      }
      mUsable = false;
    }
  }
  // Runs without a sound system too, so the names still get their entries and lookups work in a
  // silent game.
  LoadFolder();
}

void s_Audio::LoadFolder() {
  std::vector<std::string> names;
  GetFileNamesInDirectory(names, mFolder);
  for (const std::string& name : names) {
    // Each file gets an entry in both maps. Entries from an earlier load are reused, so pointers
    // to them stay valid.
    auto& stream = mStreams[name];
    if (!stream) stream = std::make_unique<SoundEntry>(name);
    auto& oneShot = mOneShots[name];
    if (!oneShot) oneShot = std::make_unique<SoundEntry>(name);
    // A file the stream could not take fails the one-shot the same way:
    // one log line for it is enough.
    if (LoadInto(*stream, name, true)) LoadInto(*oneShot, name, false);
  }
}

bool s_Audio::LoadInto(SoundEntry& entry, const std::string& name, bool stream) {
  // Nothing was tried, so this is not reported as a failure and LoadFolder logs nothing.
  if (!CanPlay()) return true;
  // No separator is added, so mFolder has to end with one.
  const std::string path = mFolder + name;
  snd::Sound* sound = nullptr;
  std::string error;
  mLastResult = stream ? snd::CreateStream(mSystem, path.c_str(), snd::kLoop2D, &sound, &error)
                       : snd::CreateSample(mSystem, path.c_str(), snd::kOnce2D, &sound, &error);
  // On failure the entry keeps whatever sound it held before.
  if (mLastResult != snd::kOk) {
    LogSkipped(name, mLastResult, error);
    return false;
  }
  // Passes ownership to the entry, which releases its former sound first.
  entry.SetSound(sound, mSystemLife);
  return true;
}

void s_Audio::LoadSound(const std::string& name) {
  // Adds or reloads the one-shot only; no stream is made for the name.
  auto& entry = mOneShots[name];
  if (!entry) entry = std::make_unique<SoundEntry>(name);
  LoadInto(*entry, name, false);
}

SoundEntry* s_Audio::FindStream(const std::string& name) {
  // Uses find rather than the index operator, which would add an empty entry for an unknown name.
  auto it = mStreams.find(name);
  return it == mStreams.end() ? nullptr : it->second.get();
}

SoundEntry* s_Audio::FindOneShot(const std::string& name) {
  auto it = mOneShots.find(name);
  return it == mOneShots.end() ? nullptr : it->second.get();
}

void s_Audio::OnSceneStart() {
  std::set<std::string> failed;  // one log line per bad file and scene start
  for (c_Audio* audio : audioManager.mDenseList) {
    Entity* owner = OwnerOf(*audio);
    if (owner == nullptr) continue;
    const std::string& tag = owner->mTag;
    if (tag != "Enemy" && tag != "PatrolEnemy" && tag != "Worker") continue;
    // Each of these components gets its own pair of entries, and with them its own channels, so
    // several can walk at once in different places. Assigning drops this component's hold on the
    // pair from an earlier scene start.
    audio->mWalkingSteps = std::make_shared<SoundEntry>("pupwhimper");
    audio->mRunningSteps = std::make_shared<SoundEntry>("pupwhimper");
    // The entries exist even without sound, but then they hold no stream.
    if (!CanPlay()) continue;
    const std::pair<SoundEntry*, const char*> loops[] = {{audio->mRunningSteps.get(), "EnemyRunning.wav"},
                                                         {audio->mWalkingSteps.get(), "EnemyWalking.wav"}};
    for (const auto& [entry, file] : loops) {
      const std::string path = mFolder + file;
      snd::Sound* sound = nullptr;
      std::string error;
      mLastResult = snd::CreateStream(mSystem, path.c_str(), snd::kLoop2D, &sound, &error);
      if (mLastResult == snd::kOk) {
        entry->SetSound(sound, mSystemLife);
      } else if (failed.insert(file).second) {
        LogSkipped(file, mLastResult, error);
      }
    }
  }
}

void s_Audio::RefreshMarks() {
  for (auto* map : {&mStreams, &mOneShots})
    for (auto& [name, entry] : *map) {
      (void)name;
      // Called for its side effect: it clears the mark when the marked channel has ended.
      entry->IsPlaying();
    }
}

void s_Audio::Update() {
  RefreshMarks();
  for (c_Audio* audio : audioManager.mDenseList) UpdateComponent(*audio);
  UpdateListener();
  // Comes last, so that the library works with the positions, volumes and starts set in this
  // frame.
  mLastResult = snd::Update(mSystem);
}

void s_Audio::UpdateComponent(c_Audio& audio) {
  // Placement.
  if (audio.mIs3D) {
    Entity* owner = OwnerOf(audio);
    c_Transform* transform = owner ? owner->GetComponent<c_Transform>() : nullptr;
    // Without an owner or a transform the component keeps its last position.
    if (transform) audio.mPosition = transform->mTrans;
  }
  mLastResult = snd::SetPosition(audio.mChannel, &audio.mPosition);
  mLastResult = snd::SetSpatialLevel(audio.mChannel, 0.8f);
  // Footsteps have channels of their own, so they are placed separately. They take the component's
  // position, which follows the owner only while mIs3D is set.
  for (SoundEntry* steps : {audio.mWalkingSteps.get(), audio.mRunningSteps.get()}) {
    if (steps == nullptr || steps->channel.IsNull()) continue;
    mLastResult = snd::SetPosition(steps->channel, &audio.mPosition);
    mLastResult = snd::SetSpatialLevel(steps->channel, 1.0f);
  }

  // Requests. The component's own volume, without the master volume.
  if (audio.mLooping) {
    if (audio.mPlaySound) {
      SoundEntry* entry = FindStream(audio.mFileName);
      if (entry && CanPlay()) {
        audio.mCurrentMode = ModeFor(true, audio.mIs3D);
        StartPaused(*this, entry->sound, static_cast<unsigned>(audio.mCurrentMode), &audio.mChannel);
        mLastResult = snd::SetVolume(audio.mChannel, audio.mVolume);
        PlaceNewChannel(*this, audio);
        mLastResult = snd::SetPaused(audio.mChannel, false);
      }
      // Cleared even when the stream is unknown or cannot play, so a failed loop request is not
      // tried again at the next update.
      audio.mPlaySound = false;
    }
  } else if (audio.mPlaySound) {
    SoundEntry* entry = FindOneShot(audio.mFileName);
    // While the one-shot is marked playing the request waits.
    if (entry == nullptr || !CanPlay()) {
      audio.mPlaySound = false;
    } else if (!entry->IsPlaying()) {
      audio.mCurrentMode = ModeFor(false, audio.mIs3D);
      StartPaused(*this, entry->sound, static_cast<unsigned>(audio.mCurrentMode), &audio.mChannel);
      mLastResult = snd::SetVolume(audio.mChannel, audio.mVolume);
      PlaceNewChannel(*this, audio);
      mLastResult = snd::SetPaused(audio.mChannel, false);
      audio.mPlaySound = false;
    }
  }
  // A stop request (raised before a jump's or a switch's one-shot, which
  // plays on this same channel in the same frame) is consumed here: it starts
  // no channel and stops nothing.
  audio.mStopLoop = false;
}

void s_Audio::UpdateListener() {
  if (g_Engine == nullptr) return;
  // Position: the player's, while the player is an entity of the scene with
  // a transform; else the main camera's. Orientation: the main camera's
  // front, and its up with every sign inverted.
  Entity* player = g_s_Logic ? g_s_Logic->mPlayerEntity.Get() : nullptr;
  // The entity has to be the very one the factory finds under its ID; otherwise the camera's
  // position is used.
  if (player && g_Engine->factory.FindEntity(player->mID) != player) player = nullptr;
  c_Transform* transform = player ? player->GetComponent<c_Transform>() : nullptr;
  c_Camera* camera = g_s_Graphics ? g_s_Graphics->MainCamera() : nullptr;
  // With neither source the listener stays where it was.
  if (transform == nullptr && camera == nullptr) return;
  mListenerPosition = transform ? transform->mTrans : camera->Position;
  if (camera == nullptr) {
    mLastResult = snd::SetListener(mSystem, &mListenerPosition, nullptr, nullptr);
    return;
  }
  mListenerForward = camera->Front;
  mListenerUp = Vector3f{-camera->Up.x, -camera->Up.y, -camera->Up.z};
  mLastResult = snd::SetListener(mSystem, &mListenerPosition, &mListenerForward, &mListenerUp);
  // A camera whose vectors are not built yet (zero or parallel) still lets
  // the position through.
  if (mLastResult == snd::kErrInvalidParam) {
    mLastResult = snd::SetListener(mSystem, &mListenerPosition, nullptr, nullptr);
  }
}

void s_Audio::OnComponentAdded(ComponentBase* component) {
  std::cout << "Audio Added: " << (component ? component->fGetName() : std::string()) << "\n";
}

void s_Audio::Shutdown() {
  // The focus record holds plain pointers to entries, so it is emptied before the maps that own
  // them.
  mFocusPaused.clear();
  mFocusFlags.clear();
  mFocusLost = false;
  // Entries go while the system is still open and its token alive, so their destructors can
  // release the sounds.
  mStreams.clear();
  mOneShots.clear();
  if (mSystem != nullptr) {
    // Components may still hold footstep entries. Ending the token before the close keeps them
    // from later releasing sounds that the system has freed.
    mSystemLife.reset();
    snd::CloseSystem(mSystem);
    mSystem = nullptr;
  }
}

// --- Operations -------------------------------------------------------------

void s_Audio::fActivateLoopAudioWithVolume(const std::string& name, float volume) {
  SoundEntry* entry = FindStream(name);
  if (entry == nullptr || !CanPlay()) return;
  StartPaused(*this, entry->sound, snd::kLoop2D, &entry->channel);
  // Kept so that SetMasterVolume can scale the channel again: factor 0.5 at master 0.8 plays at
  // 0.4, and raising the master to 1.0 gives 0.5.
  entry->volumeFactor = volume;
  mLastResult = snd::SetVolume(entry->channel, volume * mMasterVolume);
  mLastResult = snd::SetPaused(entry->channel, false);
  entry->MarkPlaying(entry->channel);
}

void s_Audio::StopAllLoops() {
  for (auto& [name, entry] : mStreams) {
    (void)name;
    mLastResult = snd::Stop(entry->channel);
    entry->paused = false;
  }
  // Stops whatever plays on a component's own channel, one-shots included.
  for (c_Audio* audio : audioManager.mDenseList) mLastResult = snd::Stop(audio->mChannel);
  // Clears the marks of ended plays now instead of at the next update.
  RefreshMarks();
}

namespace {

// PlayLoopAudio and PlayOneShotAudio.
SoundEntry* PlayEntry(const std::string& name, c_Audio* audio, const AudioFade* fade, bool loop) {
  s_Audio* system = g_s_Audio;
  if (system == nullptr) return nullptr;
  SoundEntry* entry = loop ? system->FindStream(name) : system->FindOneShot(name);
  // Returns the entry although nothing was started, so a non-null result does not prove that the
  // sound plays. Null means an unknown name or no system.
  if (entry == nullptr || !system->CanPlay()) return entry;
  const float master = system->mMasterVolume;
  snd::Channel played;
  if (audio != nullptr) {
    // From here on the component counts as playing this file; the level music exception in
    // PauseEverything relies on that name.
    audio->mFileName = name;
    system->mLastResult = snd::SetVolume(audio->mChannel, master * audio->mVolume);
    audio->mCurrentMode = ModeFor(loop, audio->mIs3D);
    StartPaused(*system, entry->sound, static_cast<unsigned>(audio->mCurrentMode), &audio->mChannel);
    system->mLastResult = snd::SetVolume(audio->mChannel, master * audio->mVolume);
    // Whatever fade is passed, the component fades by its own.
    if (fade != nullptr) ApplyFade(*system, audio->mChannel, audio->mFade, audio->mDSPClock, audio->mSampleRate);
    if (!loop) system->mLastResult = snd::SetVolume(audio->mChannel, master * audio->mVolume);
    PlaceNewChannel(*system, *audio);
    played = audio->mChannel;
  } else {
    StartPaused(*system, entry->sound, ModeFor(loop, false), &entry->channel);
    // Resets the factor of an earlier play, so the master volume alone sets the level.
    entry->volumeFactor = 1.0f;
    system->mLastResult = snd::SetVolume(entry->channel, master);
    if (fade != nullptr) ApplyFade(*system, entry->channel, *fade, system->mFadeClock, system->mFadeRate);
    played = entry->channel;
  }
  system->mLastResult = snd::SetPaused(played, false);
  // Records the channel actually used, so for a play on a component the mark ends with the
  // component's channel, not the entry's.
  entry->MarkPlaying(played);
  return entry;
}

}  // namespace

void PlayLoopAudio(const std::string& name, c_Audio* audio, const AudioFade* fade) {
  PlayEntry(name, audio, fade, true);
}

SoundEntry* PlayOneShotAudio(const std::string& name, c_Audio* audio, const AudioFade* fade) {
  return PlayEntry(name, audio, fade, false);
}

void PlayOneShotWithVolume(const std::string& name, float volume) {
  s_Audio* system = g_s_Audio;
  if (system == nullptr) return;
  SoundEntry* entry = system->FindOneShot(name);
  if (entry == nullptr || !system->CanPlay()) return;
  StartPaused(*system, entry->sound, snd::kOnce2D, &entry->channel);
  entry->volumeFactor = volume;
  system->mLastResult = snd::SetVolume(entry->channel, volume * system->mMasterVolume);
  system->mLastResult = snd::SetPaused(entry->channel, false);
  entry->MarkPlaying(entry->channel);
}

void PauseOneShotAudio(const std::string& name) {
  SoundEntry* entry = g_s_Audio ? g_s_Audio->FindOneShot(name) : nullptr;
  if (entry == nullptr) return;
  // Pauses only the entry's own channel; the same file played on a component goes on.
  g_s_Audio->mLastResult = snd::SetPaused(entry->channel, true);
  // A paused channel has not ended, so the mark would otherwise stay set and hold back component
  // requests for this file.
  entry->playing = false;
}

void StopAllAudio() {
  s_Audio* system = g_s_Audio;
  if (system == nullptr) return;
  // Covers the streams and the component channels; the loop below adds the channels of the
  // one-shot entries.
  system->StopAllLoops();
  for (auto& [name, entry] : system->mOneShots) {
    (void)name;
    system->mLastResult = snd::Stop(entry->channel);
    entry->paused = false;
  }
  system->RefreshMarks();
}

void PauseAllAudio(bool paused) {
  s_Audio* system = g_s_Audio;
  if (system == nullptr) return;
  if (paused) {
    // Losing the focus again before regaining it keeps the first record of
    // the flags; the channels it silences now are added.
    std::vector<std::pair<SoundEntry*, bool>> flags;
    // Channels silenced by an earlier loss now report as paused, so a second call does not add
    // them twice.
    PauseEverything(*system, true, false, &system->mFocusPaused, &flags);
    if (!system->mFocusLost) system->mFocusFlags = std::move(flags);
    system->mFocusLost = true;
    return;
  }
  // Resumes just the recorded channels. If A was running and B already paused when the focus was
  // lost, only A starts again. Without a recorded loss the lists are empty and nothing changes.
  for (const snd::Channel& channel : system->mFocusPaused) snd::SetPaused(channel, false);
  for (const auto& [entry, flag] : system->mFocusFlags) entry->paused = flag;
  system->mFocusPaused.clear();
  system->mFocusFlags.clear();
  system->mFocusLost = false;
}

void PauseAllAudioExceptLevelBGM(bool paused) {
  // No record is kept, so calling this with false resumes every channel it covers, also those
  // paused before for another reason.
  if (g_s_Audio) PauseEverything(*g_s_Audio, paused, true, nullptr, nullptr);
}

void SetMasterVolume(float volume) {
  s_Audio* system = g_s_Audio;
  if (system == nullptr) return;
  // Stored as well as applied, because later plays read it when they set their volume.
  system->mMasterVolume = volume;
  for (auto* map : {&system->mStreams, &system->mOneShots}) {
    for (auto& [name, entry] : *map) {
      (void)name;
      system->mLastResult = snd::SetVolume(entry->channel, entry->volumeFactor * volume);
    }
  }
  // Replaces the plain mVolume that a start through mPlaySound gave the channel: mVolume 0.5 with
  // master 0.6 becomes 0.3.
  for (c_Audio* audio : system->audioManager.mDenseList)
    system->mLastResult = snd::SetVolume(audio->mChannel, volume * audio->mVolume);
}

int GetFileNamesInDirectory(std::vector<std::string>& list, const std::string& folder) {
  std::error_code ec;
  // The error code overload does not throw; a missing folder gives -1 and leaves the list
  // untouched.
  if (!std::filesystem::is_directory(folder, ec)) return -1;
  const std::vector<std::string> names = ListDirectory(folder);
  // Appends to what the list already holds, while the return value counts only the names added
  // here.
  list.insert(list.end(), names.begin(), names.end());
  return static_cast<int>(names.size());
}

c_Audio* GetAudio(Entity* entity) { return entity ? entity->GetComponent<c_Audio>() : nullptr; }

// --- Lua ----------------------------------------------------------------------

void s_Audio::RegisterLua(LuaState& lua) {
  lua.SetFunction("Getc_Audio", [](LuaId<uint32_t> id) -> c_Audio* {
    // Scripts get null for a missing id and while there is no audio system.
    return id && g_s_Audio ? g_s_Audio->audioManager.GetById(*id) : nullptr;
  });
  // A script starts a sound by setting mPlaySound, which the next Update consumes.
  lua.NewUsertype<c_Audio>("c_Audio")
      .Handles(&ComponentHandle<c_Audio>, &ResolveComponent<c_Audio>)
      .Field("mFileName", &c_Audio::mFileName)
      .Field("mLooping", &c_Audio::mLooping)
      .Field("mVolume", &c_Audio::mVolume)
      .Field("mPlaySound", &c_Audio::mPlaySound);
  lua.NewUsertype<s_Audio>("s_Audio")
      .Field("m_IsOn", &s_Audio::m_IsOn)
      .Method("fGetSystemVolume", &s_Audio::fGetSystemVolume)
      .Method("fActivateLoopAudioWithVolume", &s_Audio::fActivateLoopAudioWithVolume);
  lua.SetFunction("GetAudioSystem", []() -> s_Audio* { return g_s_Audio; });
  lua.SetFunction("ActivateOneShotWithAudio",
                  [](const std::string& name, float volume) { PlayOneShotWithVolume(name, volume); });
  // Despite its name this pauses the channel rather than stopping it.
  lua.SetFunction("DeactivateOneShotAudio", [](const std::string& name) { PauseOneShotAudio(name); });
}
