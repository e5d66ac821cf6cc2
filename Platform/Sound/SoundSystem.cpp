// The sound layer on OpenAL Soft: device and context, voices, channel state,
// mixer clock, fades, delayed stops and the listener.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include "Platform/FileSystem.h"
#include "Platform/Sound/SoundLibrary.h"
#include "Platform/Sound/WavReader.h"

namespace snd {

namespace {

// A silent error handler of ALSA's (snd_lib_error_handler_t).
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft and the ALSA library it loads print their own lines on
// standard error when no device can be opened; the program reports that
// itself, once. OpenAL Soft reads its log level at its first use; ALSA's
// error handler is set in the library that OpenAL Soft then loads (a
// dlopen of an already-loaded library gives the same one, so the handle is
// kept for the whole run). A log level the user chose stays.
void QuietSoundLibraries() {
  // The initialiser of a function-local static runs once per process, so the later init calls skip
  // this work.
  static const bool done = [] {
    ::setenv("ALSOFT_LOGLEVEL", "0", /*overwrite*/ 0);
    // The handle is deliberately not closed: the silent handler has to stay installed in the same
    // loaded copy that the mixer uses. Without the library, nothing needs silencing and the step
    // is skipped.
    if (void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL)) {
      using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
      using SetHandler = int (*)(Handler);
      if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(IgnoreAlsaError);
    }
    return true;
  }();
  (void)done;
}

constexpr int kMaxVoices = 255;
// Compared after the points behind the clock have been pruned, so it limits the points still ahead
// plus the last one reached, not the number added over a channel's life.
constexpr size_t kMaxFadePoints = 64;

// What OpenAL cannot tell us: a source that was started paused reports
// AL_INITIAL just like one never asked to play, and a stopped source looks
// like a free one. Each voice keeps its own state.
enum class VoiceState { Free, StartPaused, Playing, Paused };

// One corner of a gain curve: the clock is in mixer samples, and the value multiplies the
// channel's volume rather than replacing it.
struct FadePoint {
  uint64_t clock;
  float value;
};

// A voice is two OpenAL sources running in lock-step on the same buffer: the
// placed source (at the listener for 2D, in the world for 3D) and, for 3D
// channels, an unplaced twin at the listener that carries the share of the
// sound that a spatial level below 1 leaves unplaced.
struct Voice {
  ALuint source = 0;
  ALuint twin = 0;
  // Left as it is when the voice is freed; the Free state is what makes the old handle stale until
  // the next play stores a new number here.
  uint32_t generation = 0;
  VoiceState state = VoiceState::Free;
  Sound* sound = nullptr;
  uint64_t order = 0;  // play order, for taking the oldest voice
  // Copied from the sound at play time, so a later mode change on the sound leaves this voice
  // alone.
  unsigned mode = kOnce2D;
  // As the caller set it, before fades, the spatial split and clamping.
  float volume = 1.0f;
  float level = 1.0f;
  Vector3f position;  // in the caller's frame
  // Kept in ascending clock order; the fade lookup and the pruning both depend on that.
  std::vector<FadePoint> fades;
  bool stopPending = false;
  uint64_t stopClock = 0;
  // The gains last sent to OpenAL, kept so that unchanged values are not sent again. Play sets
  // both to -1 to force the first send.
  float appliedGain = 1.0f;
  float appliedTwinGain = 0.0f;

  bool Is3D() const { return (mode & kMode3D) != 0; }
};

}  // namespace

// Owned by its system's sound list. The mode held here is the normalised one, with exactly one
// loop bit and one dimension bit.
struct Sound {
  System* system = nullptr;
  ALuint buffer = 0;
  unsigned mode = kOnce2D;
  bool stream = false;
};

struct System {
  ALCdevice* device = nullptr;
  // Non-null once set-up has made a context; this is the test for whether the system is ready.
  ALCcontext* context = nullptr;
  bool loopback = false;
  // Chooses the clock source on a real device: the device's own clock when the extension is there,
  // otherwise the time elapsed since `started`.
  bool deviceClock = false;
  int sampleRate = 0;
  float gainLimit = 1.0f;
  bool floatSamples = false;
  bool spatialize = false;
  uint64_t rendered = 0;
  std::chrono::steady_clock::time_point started;
  uint64_t playCounter = 0;
  // Sized once in SetUp and not resized until Shutdown, so a voice's index can serve as the
  // channel's slot and pointers into the vector hold during a call.
  std::vector<Voice> voices;
  // Held by pointer so that the address given to the caller stays the same when the vector grows.
  std::vector<std::unique_ptr<Sound>> sounds;
  // The listener in OpenAL's frame (z mirrored).
  Vector3f listenerPosition{0.0f, 0.0f, 0.0f};
  // These match OpenAL's own initial orientation, so a first SetListener call that gives just one
  // vector is checked against what the mixer really uses.
  Vector3f listenerForward{0.0f, 0.0f, -1.0f};
  Vector3f listenerUp{0.0f, 1.0f, 0.0f};
};

namespace {

// Every live system. Handles carry no pointer: a channel is found by its
// generation, which is unique across all systems of the process, so a handle
// outliving its system is simply stale.
std::vector<System*>& Systems() {
  static std::vector<System*> systems;
  return systems;
}

uint32_t NextGeneration() {
  static uint32_t next = 0;
  // Skips 0 when the counter wraps, because 0 marks the null handle.
  if (++next == 0) ++next;
  return next;
}

// Compares addresses and does not follow the pointer, so a system that was already closed can be
// refused without reading freed memory.
bool IsLive(const System* system) {
  if (system == nullptr) return false;
  const auto& all = Systems();
  return std::find(all.begin(), all.end(), system) != all.end();
}

// The liveness test must come first: it guards the read of `context`.
bool IsReady(const System* system) { return IsLive(system) && system->context != nullptr; }

// OpenAL calls act on the current context, and several systems may exist, so this has to run
// before the calls meant for one of them.
void Bind(System* system) {
  if (alcGetCurrentContext() != system->context) alcMakeContextCurrent(system->context);
}

// Searches by address without following the argument. The result is the owner's mutable pointer,
// or null for a sound that is not in a live system.
Sound* FindSound(const Sound* sound) {
  if (sound == nullptr) return nullptr;
  for (System* system : Systems()) {
    for (auto& owned : system->sounds)
      if (owned.get() == sound) return owned.get();
  }
  return nullptr;
}

bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The caller's left-handed frame to OpenAL's right-handed one.
Vector3f ToOpenAl(const Vector3f& v) { return {v.x, v.y, -v.z}; }

// Refuses unknown bits and contradictory pairs, then fills in the missing half of a pair. For
// example 0 becomes 9 (once, 2D), 0x10 becomes 17 (once, 3D), and 0x03 is refused because both
// loop bits are set. `out` is left alone on failure.
bool NormaliseMode(unsigned mode, unsigned& out) {
  constexpr unsigned known = kLoopOff | kLoopNormal | kMode2D | kMode3D;
  if ((mode & ~known) != 0) return false;
  if ((mode & kLoopOff) && (mode & kLoopNormal)) return false;
  if ((mode & kMode2D) && (mode & kMode3D)) return false;
  out = ((mode & kLoopNormal) ? kLoopNormal : kLoopOff) | ((mode & kMode3D) ? kMode3D : kMode2D);
  return true;
}

uint64_t Clock(const System* system) {
  if (system->loopback) return system->rendered;
  if (system->deviceClock) {
    ALCint64SOFT ns = 0;
    alcGetInteger64vSOFT(system->device, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
    if (ns < 0) ns = 0;
    const uint64_t n = static_cast<uint64_t>(ns);
    const uint64_t rate = static_cast<uint64_t>(system->sampleRate);
    // Whole seconds and the remainder are converted separately, because nanoseconds times rate
    // would overflow 64 bits after about four and a half days at 48 kHz. At 2.5 s and 48000 Hz
    // this gives 2 x 48000 + 24000 = 120000 samples.
    return n / 1000000000u * rate + n % 1000000000u * rate / 1000000000u;
  }
  const auto elapsed = std::chrono::steady_clock::now() - system->started;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  return static_cast<uint64_t>(us) * static_cast<uint64_t>(system->sampleRate) / 1000000u;
}

// Starts, pauses or stops both sources of a voice in the same mix.
void StartVoice(Voice& voice) {
  const ALuint both[2] = {voice.source, voice.twin};
  // For a 2D voice the count of 1 leaves the twin out: it holds the buffer but is not started. For
  // 3D one call covers both sources, since two separate calls could fall into different mixes and
  // put them out of step.
  alSourcePlayv(voice.Is3D() ? 2 : 1, both);
}
void PauseVoice(Voice& voice) {
  const ALuint both[2] = {voice.source, voice.twin};
  alSourcePausev(voice.Is3D() ? 2 : 1, both);
}

// Ends a voice: silence, detach its buffer, no handle reaches it any more.
void FreeVoice(Voice& voice) {
  const ALuint both[2] = {voice.source, voice.twin};
  // Stopping comes before detaching, as OpenAL refuses to change the buffer of a playing or paused
  // source. Both sources are covered whatever the mode; stopping a twin that was not started does
  // nothing.
  alSourceStopv(2, both);
  // A buffer still attached to a source cannot be deleted, so releasing a sound depends on this
  // detach.
  alSourcei(voice.source, AL_BUFFER, 0);
  alSourcei(voice.twin, AL_BUFFER, 0);
  voice.state = VoiceState::Free;
  voice.sound = nullptr;
  voice.fades.clear();
  voice.stopPending = false;
}

// A voice asked to play that OpenAL has since stopped has run out.
bool HasEnded(const Voice& voice) {
  // Voices that are paused or waiting for their first resume have not run out, whatever OpenAL
  // reports for them.
  if (voice.state != VoiceState::Playing) return false;
  ALint state = AL_STOPPED;
  // Asking the placed source is enough, since the twin plays the same buffer in step with it. A
  // looping source does not reach the stopped state by itself.
  alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
  return state == AL_STOPPED;
}

// Both pointers are null when no channel matched. The voice points into the system's vector, so it
// must not be kept beyond the call.
struct Found {
  System* system = nullptr;
  Voice* voice = nullptr;
};

// The live channel of a handle, or nothing. Binds its system's context.
Found FindChannel(Channel channel) {
  if (channel.generation == 0) return {};
  for (System* system : Systems()) {
    // The slot is checked against this system's size because the handle may come from another
    // system with more voices.
    if (system->context == nullptr || channel.slot >= system->voices.size()) continue;
    Voice& voice = system->voices[channel.slot];
    if (voice.generation != channel.generation || voice.state == VoiceState::Free) continue;
    Bind(system);
    // A one-shot may have run out since the last Update. Freeing it here makes its handle stale
    // straight away, so callers do not act on a finished channel.
    if (HasEnded(voice)) {
      FreeVoice(voice);
      return {};
    }
    return {system, &voice};
  }
  return {};
}

float FadeFactor(const std::vector<FadePoint>& fades, uint64_t clock) {
  // Before the first point the factor is 1, so a lone future point produces a step when it is
  // reached, not a ramp towards it.
  if (fades.empty() || clock < fades.front().clock) return 1.0f;
  // Handling the last point here also guarantees that the search below finds a later point before
  // it runs off the end.
  if (clock >= fades.back().clock) return fades.back().value;
  size_t i = 0;
  while (fades[i + 1].clock <= clock) ++i;
  // The search stops at the last point not after the clock, so a.clock <= clock < b.clock: the
  // unsigned differences cannot wrap and the divisor is not zero, even with several points on one
  // clock.
  const FadePoint& a = fades[i];
  const FadePoint& b = fades[i + 1];
  // With points (48000, 1.0) and (96000, 0.0) and the clock at 60000, t is 12000 / 48000 = 0.25
  // and the factor is 0.75.
  const double t = static_cast<double>(clock - a.clock) / static_cast<double>(b.clock - a.clock);
  return static_cast<float>(a.value + (b.value - a.value) * t);
}

// Drops the points wholly behind the clock, keeping the last one reached.
void PruneFades(std::vector<FadePoint>& fades, uint64_t clock) {
  // With points at 100, 200 and 300 and the clock at 250, the point at 100 goes and the one at 200
  // stays. It is still needed as the start of the running ramp; without it the factor would jump
  // back to 1 until 300.
  size_t reached = 0;
  while (reached + 1 < fades.size() && fades[reached + 1].clock <= clock) ++reached;
  if (reached > 0) fades.erase(fades.begin(), fades.begin() + static_cast<std::ptrdiff_t>(reached));
}

float ClampGain(const System& system, float gain) {
  // Written as a negated comparison so that NaN also ends up as silence, along with zero and
  // negative gains, which OpenAL would refuse.
  if (!(gain > 0.0f)) return 0.0f;
  return std::min(gain, system.gainLimit);
}

// Gain = volume x fade factor, split between the placed source and the twin
// by the spatial level.
void ApplyGain(System& system, Voice& voice, uint64_t clock) {
  // Volume 0.8, fade factor 0.5 and level 0.25 give a gain of 0.4, of which 0.1 goes to the placed
  // source and 0.3 to the twin. A 2D voice counts as level 1, so its whole gain stays on the
  // placed source.
  const float gain = voice.volume * FadeFactor(voice.fades, clock);
  const float level = voice.Is3D() ? voice.level : 1.0f;
  // The two shares are clamped separately, as the mixer's limit applies per source.
  const float placed = ClampGain(system, gain * level);
  const float unplaced = voice.Is3D() ? ClampGain(system, gain * (1.0f - level)) : 0.0f;
  // Exact comparison is intended: it only asks whether this same value was already sent.
  if (placed != voice.appliedGain) {
    alSourcef(voice.source, AL_GAIN, placed);
    voice.appliedGain = placed;
  }
  if (unplaced != voice.appliedTwinGain) {
    alSourcef(voice.twin, AL_GAIN, unplaced);
    voice.appliedTwinGain = unplaced;
  }
}

// 2D channels sit on the listener, 3D ones at their world position.
void ApplyPlacement(Voice& voice) {
  // Touches the placed source alone; the twin was fixed at the listener during set-up.
  const ALuint s = voice.source;
  if (!voice.Is3D()) {
    // A relative source is positioned from the listener, so offset zero follows it without further
    // updates.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
    return;
  }
  const Vector3f world = ToOpenAl(voice.position);
  alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
  alSource3f(s, AL_POSITION, world.x, world.y, world.z);
}

// Must run before the sound's buffer is deleted, while the voices can still be matched to it.
void StopVoicesOf(System& system, const Sound* sound) {
  for (Voice& voice : system.voices)
    if (voice.state != VoiceState::Free && voice.sound == sound) FreeVoice(voice);
}

// Also the clean-up path for a failed set-up, so it copes with each stage: no context, a context
// without voices, or everything made. The System object itself survives and can be initialised
// again.
Result Shutdown(System& system) {
  if (system.context != nullptr) {
    Bind(&system);
    // Sources go before buffers, since OpenAL will not delete a buffer that a source still uses.
    for (Voice& voice : system.voices) {
      if (voice.state != VoiceState::Free) FreeVoice(voice);
      alDeleteSources(1, &voice.source);
      alDeleteSources(1, &voice.twin);
    }
    for (auto& sound : system.sounds) alDeleteBuffers(1, &sound->buffer);
    // A context should not be current on any thread when it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(system.context);
    // From here on the system counts as not ready, and its channels can no longer be found.
    system.context = nullptr;
  }
  system.voices.clear();
  system.sounds.clear();
  // The device can be closed only after its contexts are gone.
  if (system.device != nullptr) {
    alcCloseDevice(system.device);
    system.device = nullptr;
  }
  return kOk;
}

// Context, distance model, voices; the device is already open.
Result SetUp(System& system, int maxChannels, const ALCint* attributes) {
  // On failure each path goes through Shutdown, which also closes the device the caller opened, so
  // a later init call starts afresh.
  system.context = alcCreateContext(system.device, attributes);
  if (system.context == nullptr || alcMakeContextCurrent(system.context) == ALC_FALSE) {
    Shutdown(system);
    return kErrDeviceSetup;
  }
  // Clears any earlier error so that it is not blamed on making the sources below.
  alGetError();
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  system.gainLimit = alIsExtensionPresent("AL_SOFT_gain_clamp_ex") ? alGetFloat(AL_GAIN_LIMIT_SOFT) : 1.0f;
  // The negated comparison also replaces a NaN; the limit is therefore at least 1 and full
  // recorded volume is reachable.
  if (!(system.gainLimit >= 1.0f)) system.gainLimit = 1.0f;
  system.floatSamples = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
  system.spatialize = alIsExtensionPresent("AL_SOFT_source_spatialize") == AL_TRUE;
  ALCint rate = 0;
  alcGetIntegerv(system.device, ALC_FREQUENCY, 1, &rate);
  system.sampleRate = rate > 0 ? rate : 48000;
  system.deviceClock = alcIsExtensionPresent(system.device, "ALC_SOFT_device_clock") == ALC_TRUE;

  // Two sources per voice, made in one call.
  std::vector<ALuint> sources(2 * static_cast<size_t>(maxChannels), 0);
  alGenSources(2 * maxChannels, sources.data());
  if (alGetError() != AL_NO_ERROR) {
    Shutdown(system);
    return kErrDeviceSetup;
  }
  system.voices.assign(static_cast<size_t>(maxChannels), Voice());
  for (size_t i = 0; i < sources.size(); ++i) {
    const ALuint source = sources[i];
    // Even entries become placed sources and odd ones twins: sources 6 and 7 both belong to voice
    // 3.
    if (i % 2 == 0) system.voices[i / 2].source = source;
    else system.voices[i / 2].twin = source;
    // A source's maximum gain starts at 1 in OpenAL, which would cap volumes above 1 unless raised
    // here.
    alSourcef(source, AL_MAX_GAIN, system.gainLimit);
    // With the inverse clamped model and rolloff 1, a 3D sound has full gain up to distance 1 and
    // 1/distance beyond it, so 0.25 at distance 4.
    alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
  }
  // The twin never moves: unplaced, on the listener.
  for (Voice& voice : system.voices) {
    alSourcei(voice.twin, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice.twin, AL_POSITION, 0.0f, 0.0f, 0.0f);
    // In automatic mode a stereo buffer keeps its own left and right channels, which makes the
    // unplaced share sound like a 2D play.
    if (system.spatialize) alSourcei(voice.twin, AL_SOURCE_SPATIALIZE_SOFT, AL_AUTO_SOFT);
  }
  // Zero point of the elapsed-time clock, set last so that set-up time is not counted.
  system.started = std::chrono::steady_clock::now();
  system.rendered = 0;
  return kOk;
}

// The whole file in one read (sound folders are read at start-up, twice).
bool ReadFileBytes(const char* path, std::vector<unsigned char>& out) {
  out.clear();
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  // The size is found by seeking to the end and back. A failed seek or a short read fails the
  // whole call and leaves `out` empty; an empty file succeeds with no bytes and is left to the WAV
  // reader to judge.
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = std::fread(out.data(), 1, out.size(), file) == out.size();
  }
  std::fclose(file);
  if (!ok) out.clear();
  return ok;
}

Result CreateSoundFrom(System* system, const char* path, unsigned mode, Sound** out, std::string* error,
                       bool stream) {
  // The outputs are reset before any check, so the caller does not see an old pointer or message
  // after a failure.
  if (out != nullptr) *out = nullptr;
  if (error != nullptr) error->clear();
  // Liveness comes before readiness so that an unknown system and one without a device give
  // different results.
  if (!IsLive(system)) return kErrInvalidHandle;
  if (out == nullptr || path == nullptr) return kErrInvalidParam;
  if (!IsReady(system)) return kErrNotInitialised;
  unsigned normalised = 0;
  if (!NormaliseMode(mode, normalised)) return kErrInvalidParam;

  if (!IsRegularFile(path)) {
    if (error) *error = "no such file";
    return kErrFileNotFound;
  }
  std::vector<unsigned char> bytes;
  if (!ReadFileBytes(path, bytes)) {
    if (error) *error = "the file could not be read";
    return kErrFileRead;
  }
  WavData wav;
  // The reader is given `error` to fill in, so the two returns below add no text.
  const WavError decoded = ReadWav(bytes.data(), bytes.size(), wav, error);
  if (decoded == WavError::Truncated) return kErrFileTruncated;
  if (decoded != WavError::None) return kErrFileFormat;

  // Float data for a mixer without float buffers goes in as 16-bit.
  if (wav.type == WavData::SampleType::Float32 && !system->floatSamples) {
    const size_t count = wav.frames * static_cast<size_t>(wav.channels);
    // Two bytes per sample, counting each channel's samples.
    std::vector<unsigned char> narrow(count * 2);
    const float* src = reinterpret_cast<const float*>(wav.samples.data());
    for (size_t i = 0; i < count; ++i) {
      // Clamping comes first, as a value beyond 1 would not fit in 16 bits after scaling.
      const float clamped = std::clamp(src[i], -1.0f, 1.0f);
      const int16_t v = static_cast<int16_t>(std::lround(clamped * 32767.0f));
      // Low byte first, the order in which a little-endian machine reads 16-bit samples. An input
      // of 0.5 scales to 16383.5, rounds to 16384 (0x4000) and is stored as 00 40.
      narrow[2 * i] = static_cast<unsigned char>(v & 0xFF);
      narrow[2 * i + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    }
    wav.samples.swap(narrow);
    wav.type = WavData::SampleType::Int16;
  }
  ALenum format = 0;
  const bool stereo = wav.channels == 2;
  switch (wav.type) {
    case WavData::SampleType::UInt8: format = stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8; break;
    case WavData::SampleType::Int16: format = stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; break;
    case WavData::SampleType::Float32:
      format = stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
      break;
  }

  Bind(system);
  // Drops any older error, so the checks below judge just the buffer calls.
  alGetError();
  auto sound = std::make_unique<Sound>();
  alGenBuffers(1, &sound->buffer);
  if (alGetError() != AL_NO_ERROR) {
    if (error) *error = "no mixer buffer could be made";
    return kErrMixer;
  }
  // OpenAL copies the samples, so the decoded data may go out of scope when this function returns.
  alBufferData(sound->buffer, format, wav.samples.data(), static_cast<ALsizei>(wav.samples.size()),
               wav.sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    // The unique_ptr frees the Sound object but knows nothing of the OpenAL buffer, which has to
    // be deleted by hand on this path.
    alDeleteBuffers(1, &sound->buffer);
    if (error) *error = "the mixer refused the sample data";
    return kErrMixer;
  }
  sound->system = system;
  sound->mode = normalised;
  sound->stream = stream;
  *out = sound.get();
  // The move transfers ownership without changing the object's address, so the pointer already
  // given to the caller stays right.
  system->sounds.push_back(std::move(sound));
  return kOk;
}

}  // namespace

const char* ResultText(int result) {
  switch (result) {
    case kOk: return "no error";
    case kErrInvalidParam: return "invalid argument";
    case kErrInvalidHandle: return "stale or null handle";
    case kErrNotInitialised: return "the sound system has no device";
    case kErrAlreadyInitialised: return "the sound system is already initialised";
    case kErrNoDevice: return "no sound device could be opened";
    case kErrDeviceSetup: return "the sound device could not be set up";
    case kErrWrongSystemKind: return "not a loopback sound system";
    case kErrFileNotFound: return "file not found";
    case kErrFileRead: return "file could not be read";
    case kErrFileFormat: return "not a supported WAV file";
    case kErrFileTruncated: return "truncated WAV file";
    case kErrMixer: return "the mixer refused the sound";
    case kErrTooManyFadePoints: return "too many fade points on one channel";
  }
  return "unknown sound error";
}

// --- System -----------------------------------------------------------------

Result CreateSystem(System** out) {
  // Registering the object is what makes it live for the other calls. It has neither device nor
  // context until one of the init calls succeeds.
  if (out == nullptr) return kErrInvalidParam;
  *out = new System();
  Systems().push_back(*out);
  return kOk;
}

Result InitSystem(System* system, int maxChannels) {
  if (!IsLive(system)) return kErrInvalidHandle;
  // An open device marks an initialised system. Failed attempts leave it null, so initialising can
  // be tried again.
  if (system->device != nullptr) return kErrAlreadyInitialised;
  if (maxChannels < 1 || maxChannels > kMaxVoices) return kErrInvalidParam;
  QuietSoundLibraries();
  // A null name asks for the default device.
  system->device = alcOpenDevice(nullptr);
  if (system->device == nullptr) return kErrNoDevice;
  system->loopback = false;
  // Plain stereo panning, and the limiter on so gains above 1 never clip.
  const ALCint attributes[] = {ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
  return SetUp(*system, maxChannels, attributes);
}

Result InitLoopbackSystem(System* system, int maxChannels, int sampleRate) {
  if (!IsLive(system)) return kErrInvalidHandle;
  if (system->device != nullptr) return kErrAlreadyInitialised;
  if (maxChannels < 1 || maxChannels > kMaxVoices || sampleRate < 8000 || sampleRate > 192000)
    return kErrInvalidParam;
  QuietSoundLibraries();
  system->device = alcLoopbackOpenDeviceSOFT(nullptr);
  if (system->device == nullptr) return kErrNoDevice;
  if (alcIsRenderFormatSupportedSOFT(system->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) ==
      ALC_FALSE) {
    // No context exists yet, so this just closes the device and clears the pointer.
    Shutdown(*system);
    return kErrDeviceSetup;
  }
  // Set before SetUp, which does not touch it, and undone below when set-up fails.
  system->loopback = true;
  // Exact samples: no limiter, no HRTF.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,            sampleRate,
                               ALC_HRTF_SOFT,            ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,
                               0};
  const Result result = SetUp(*system, maxChannels, attributes);
  if (result != kOk) system->loopback = false;
  return result;
}

Result RenderLoopback(System* system, float* out, int frames) {
  if (!IsLive(system)) return kErrInvalidHandle;
  if (!IsReady(system)) return kErrNotInitialised;
  if (!system->loopback) return kErrWrongSystemKind;
  if (frames < 0 || (frames > 0 && out == nullptr)) return kErrInvalidParam;
  if (frames == 0) return kOk;
  Bind(system);
  // Writes 2 x `frames` floats, so the caller's array must be at least that long.
  alcRenderSamplesSOFT(system->device, out, frames);
  // The loopback clock moves only here, which makes fades and stops repeatable and independent of
  // real time.
  system->rendered += static_cast<uint64_t>(frames);
  return kOk;
}

Result Update(System* system) {
  if (!IsLive(system)) return kErrInvalidHandle;
  if (!IsReady(system)) return kErrNotInitialised;
  Bind(system);
  // Read once, so fades and stops on different channels are judged against the same instant.
  const uint64_t clock = Clock(system);
  for (Voice& voice : system->voices) {
    if (voice.state == VoiceState::Free) continue;
    // A pending stop applies to paused channels too. Its precision is that of the calls: with a
    // stop at 1000 and updates at 512 and 1024, the channel ends at 1024.
    if (HasEnded(voice) || (voice.stopPending && clock >= voice.stopClock)) {
      FreeVoice(voice);
      continue;
    }
    // Voices without fades need nothing here, because volume and level changes apply their gain at
    // once.
    if (!voice.fades.empty()) {
      PruneFades(voice.fades, clock);
      ApplyGain(*system, voice, clock);
    }
  }
  return kOk;
}

Result GetSampleRate(System* system, int* rate) {
  if (!IsLive(system)) return kErrInvalidHandle;
  if (rate == nullptr) return kErrInvalidParam;
  if (!IsReady(system)) return kErrNotInitialised;
  *rate = system->sampleRate;
  return kOk;
}

Result SetListener(System* system, const Vector3f* position, const Vector3f* forward, const Vector3f* up) {
  if (!IsLive(system)) return kErrInvalidHandle;
  if (!IsReady(system)) return kErrNotInitialised;
  // Starting from the stored values means a null argument keeps its part, and the orientation
  // check below sees the final combination even when just one vector is given.
  Vector3f newPosition = system->listenerPosition;
  Vector3f newForward = system->listenerForward;
  Vector3f newUp = system->listenerUp;
  if (position != nullptr) {
    if (!Finite(*position)) return kErrInvalidParam;
    newPosition = ToOpenAl(*position);
  }
  if (forward != nullptr) {
    if (!Finite(*forward)) return kErrInvalidParam;
    newForward = ToOpenAl(*forward);
  }
  if (up != nullptr) {
    if (!Finite(*up)) return kErrInvalidParam;
    newUp = ToOpenAl(*up);
  }
  // OpenAL needs a usable orientation: both vectors non-zero, not parallel.
  const Vector3f a = newForward.Normalized();
  const Vector3f u = newUp.Normalized();
  // A unit vector has squared length 1, so below 0.5 means the input had no usable direction. The
  // squared cross product of two unit vectors is the squared sine of their angle; 1e-8 refuses
  // angles under about 0.0001 radians from parallel, in the same or opposite direction.
  if (a.SquaredLength() < 0.5f || u.SquaredLength() < 0.5f || a.Cross(u).SquaredLength() < 1e-8f)
    return kErrInvalidParam;

  // Stored after the last check, so a refused call leaves both this record and the mixer
  // unchanged.
  system->listenerPosition = newPosition;
  system->listenerForward = newForward;
  system->listenerUp = newUp;
  Bind(system);
  alListener3f(AL_POSITION, newPosition.x, newPosition.y, newPosition.z);
  // OpenAL takes the forward vector first, then up. They need not be at right angles.
  const ALfloat orientation[6] = {newForward.x, newForward.y, newForward.z, newUp.x, newUp.y, newUp.z};
  alListenerfv(AL_ORIENTATION, orientation);
  return kOk;
}

Result CloseSystem(System* system) {
  if (system == nullptr) return kErrInvalidParam;
  if (!IsLive(system)) return kErrInvalidHandle;
  Shutdown(*system);
  auto& all = Systems();
  // Taken off the live list before it is freed, so later calls with this pointer are refused by
  // the address search.
  all.erase(std::remove(all.begin(), all.end(), system), all.end());
  delete system;
  return kOk;
}

// --- Sounds -----------------------------------------------------------------

Result CreateStream(System* system, const char* path, unsigned mode, Sound** out, std::string* error) {
  return CreateSoundFrom(system, path, mode, out, error, true);
}

Result CreateSample(System* system, const char* path, unsigned mode, Sound** out, std::string* error) {
  return CreateSoundFrom(system, path, mode, out, error, false);
}

Result SetSoundMode(Sound* sound, unsigned mode) {
  Sound* live = FindSound(sound);
  if (live == nullptr) return kErrInvalidHandle;
  unsigned normalised = 0;
  if (!NormaliseMode(mode, normalised)) return kErrInvalidParam;
  live->mode = normalised;
  return kOk;
}

Result ReleaseSound(Sound* sound) {
  Sound* live = FindSound(sound);
  if (live == nullptr) return kErrInvalidHandle;
  // Fetched now because `live` is destroyed by the erase further down.
  System* system = live->system;
  Bind(system);
  // The order matters: stopping detaches the buffer from the voices, and only then will OpenAL
  // delete it.
  StopVoicesOf(*system, live);
  alDeleteBuffers(1, &live->buffer);
  auto& sounds = system->sounds;
  // Erasing the owning pointer frees the Sound.
  sounds.erase(std::remove_if(sounds.begin(), sounds.end(),
                              [live](const std::unique_ptr<Sound>& s) { return s.get() == live; }),
               sounds.end());
  return kOk;
}

// --- Channels ---------------------------------------------------------------

Result Play(System* system, Sound* sound, bool paused, Channel* out) {
  if (out != nullptr) *out = Channel();
  if (!IsLive(system)) return kErrInvalidHandle;
  if (out == nullptr) return kErrInvalidParam;
  if (!IsReady(system)) return kErrNotInitialised;
  Sound* live = FindSound(sound);
  // A sound belongs to the system it was loaded on, because its buffer was made under that
  // system's device.
  if (live == nullptr || live->system != system) return kErrInvalidHandle;
  Bind(system);

  Voice* chosen = nullptr;
  // The scan goes on after a free voice is found, so ended channels in later slots are reaped too.
  // The lowest free slot wins.
  for (Voice& voice : system->voices) {
    if (voice.state != VoiceState::Free && HasEnded(voice)) FreeVoice(voice);
    if (voice.state == VoiceState::Free && chosen == nullptr) chosen = &voice;
  }
  if (chosen == nullptr) {
    // Every voice is busy: take the oldest one that is sounding, or the
    // oldest of all when every one is paused.
    Voice* oldestPlaying = nullptr;
    Voice* oldest = nullptr;
    // If a paused voice has order 5 and two playing ones have 7 and 9, the voice with 7 is taken;
    // the paused one goes only when nothing is playing. One voice at least exists, so `oldest` is
    // set.
    for (Voice& voice : system->voices) {
      if (oldest == nullptr || voice.order < oldest->order) oldest = &voice;
      if (voice.state == VoiceState::Playing && (oldestPlaying == nullptr || voice.order < oldestPlaying->order))
        oldestPlaying = &voice;
    }
    chosen = oldestPlaying != nullptr ? oldestPlaying : oldest;
    FreeVoice(*chosen);
  }

  Voice& voice = *chosen;
  // A new number per play is what makes handles from the slot's earlier use stale.
  voice.generation = NextGeneration();
  voice.order = ++system->playCounter;
  voice.sound = live;
  voice.mode = live->mode;
  voice.volume = 1.0f;
  voice.level = 1.0f;
  voice.position = Vector3f(0.0f, 0.0f, 0.0f);
  voice.fades.clear();
  voice.stopPending = false;
  // The chosen voice is free by now, so both sources are stopped and accept a new buffer. The twin
  // is prepared in 2D as well, though it is not started there.
  for (const ALuint s : {voice.source, voice.twin}) {
    alSourcei(s, AL_BUFFER, static_cast<ALint>(live->buffer));
    alSourcei(s, AL_LOOPING, (voice.mode & kLoopNormal) ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_PITCH, 1.0f);
  }
  // 3D sounds are placed, stereo ones included; 2D mono sits in the centre
  // and 2D stereo keeps its own channels.
  if (system->spatialize)
    alSourcei(voice.source, AL_SOURCE_SPATIALIZE_SOFT, voice.Is3D() ? AL_TRUE : AL_AUTO_SOFT);
  ApplyPlacement(voice);
  // Clamped gains are not negative, so -1 differs from whatever is computed next and both sources
  // get a fresh value instead of the last channel's.
  voice.appliedGain = -1.0f;
  voice.appliedTwinGain = -1.0f;
  // Applied before starting, so the first mixed samples already have the right gain.
  ApplyGain(*system, voice, Clock(system));
  if (paused) {
    // OpenAL is not told to play yet; the first resume starts the sound from its beginning.
    voice.state = VoiceState::StartPaused;
  } else {
    voice.state = VoiceState::Playing;
    StartVoice(voice);
  }
  // The slot is the voice's index in the vector, which FindChannel uses to get back to it.
  out->slot = static_cast<uint32_t>(chosen - system->voices.data());
  out->generation = voice.generation;
  return kOk;
}

Result SetVolume(Channel channel, float volume) {
  Found found = FindChannel(channel);
  if (found.voice == nullptr) return kErrInvalidHandle;
  if (!std::isfinite(volume)) return kErrInvalidParam;
  // Stored unclamped: GetVolume returns this value even when the mixer gets less, and a negative
  // volume is kept but heard as silence.
  found.voice->volume = volume;
  ApplyGain(*found.system, *found.voice, Clock(found.system));
  return kOk;
}

Result GetVolume(Channel channel, float* volume) {
  Found found = FindChannel(channel);
  if (found.voice == nullptr) return kErrInvalidHandle;
  if (volume == nullptr) return kErrInvalidParam;
  *volume = found.voice->volume;
  return kOk;
}

Result SetPaused(Channel channel, bool paused) {
  Found found = FindChannel(channel);
  if (found.voice == nullptr) return kErrInvalidHandle;
  Voice& voice = *found.voice;
  // Pausing a channel that is already paused or not yet started succeeds and changes nothing, so a
  // start-paused channel keeps its state.
  if (paused) {
    if (voice.state == VoiceState::Playing) {
      PauseVoice(voice);
      voice.state = VoiceState::Paused;
    }
  } else if (voice.state == VoiceState::StartPaused || voice.state == VoiceState::Paused) {
    // The same OpenAL call serves both cases: a paused source goes on from where it stopped, and
    // one not yet started plays from the beginning.
    StartVoice(voice);
    voice.state = VoiceState::Playing;
  }
  return kOk;
}

Result GetPaused(Channel channel, bool* paused) {
  Found found = FindChannel(channel);
  if (found.voice == nullptr) return kErrInvalidHandle;
  if (paused == nullptr) return kErrInvalidParam;
  *paused = found.voice->state == VoiceState::StartPaused || found.voice->state == VoiceState::Paused;
  return kOk;
}

Result Stop(Channel channel) {
  Found found = FindChannel(channel);
  if (found.voice == nullptr) return kErrInvalidHandle;
  FreeVoice(*found.voice);
  return kOk;
}

Result SetPosition(Channel channel, const Vector3f* position) {
  Found found = FindChannel(channel);
  if (found.voice == nullptr) return kErrInvalidHandle;
  if (position == nullptr || !Finite(*position)) return kErrInvalidParam;
  // Kept in the caller's frame; the mirroring is done on each placement, so the stored value must
  // not be mirrored as well.
  found.voice->position = *position;
  ApplyPlacement(*found.voice);
  return kOk;
}

Result SetSpatialLevel(Channel channel, float level) {
  Found found = FindChannel(channel);
  if (found.voice == nullptr) return kErrInvalidHandle;
  if (!std::isfinite(level)) return kErrInvalidParam;
  // Out-of-range levels are limited, not refused: 1.7 is stored as 1. This keeps both shares of
  // the gain split from going negative because of the level.
  found.voice->level = std::clamp(level, 0.0f, 1.0f);
  ApplyGain(*found.system, *found.voice, Clock(found.system));
  return kOk;
}

Result GetMixClock(Channel channel, uint64_t* clock) {
  Found found = FindChannel(channel);
  if (found.voice == nullptr) return kErrInvalidHandle;
  if (clock == nullptr) return kErrInvalidParam;
  *clock = Clock(found.system);
  return kOk;
}

Result AddFadePoint(Channel channel, uint64_t clock, float volume) {
  Found found = FindChannel(channel);
  if (found.voice == nullptr) return kErrInvalidHandle;
  if (!std::isfinite(volume)) return kErrInvalidParam;
  Voice& voice = *found.voice;
  const uint64_t now = Clock(found.system);
  // Pruning before the limit test lets a long-lived channel go on receiving points as old ones
  // pass.
  PruneFades(voice.fades, now);
  if (voice.fades.size() >= kMaxFadePoints) return kErrTooManyFadePoints;
  // After any point of the same clock: the later call wins.
  auto at = std::upper_bound(voice.fades.begin(), voice.fades.end(), clock,
                             [](uint64_t c, const FadePoint& p) { return c < p.clock; });
  // Inserting in clock order lets points be added in any sequence. For a half-second fade-out at
  // 48000 Hz, add value 1 at the current clock and value 0 at that clock plus 24000.
  voice.fades.insert(at, FadePoint{clock, volume});
  // Uses the same clock reading as the pruning, so a point that is already due is heard without
  // waiting for Update.
  ApplyGain(*found.system, voice, now);
  return kOk;
}

Result StopAtClock(Channel channel, uint64_t clock) {
  Found found = FindChannel(channel);
  if (found.voice == nullptr) return kErrInvalidHandle;
  if (clock <= Clock(found.system)) {
    FreeVoice(*found.voice);
    return kOk;
  }
  // There is one pending stop per channel, so a later call with a future clock replaces the
  // earlier one.
  found.voice->stopPending = true;
  found.voice->stopClock = clock;
  return kOk;
}

}  // namespace snd
