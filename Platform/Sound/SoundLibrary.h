#pragma once
// The sound layer: one sound system with a fixed number of voices, sounds
// decoded whole from WAV files, and channels (one playing instance of a sound
// each), mixed by OpenAL Soft.
//
// Frames of reference. Positions, forward and up vectors are given in the
// engine's sound frame: x right, y up, z forward, left-handed. The audio
// system passes the camera's position and forward vector and its up vector
// with all three signs inverted; this layer mirrors z on the way to OpenAL
// (right-handed), so a sound on the camera's right is heard on the right.
//
// Channels. A `Channel` is a value {slot, generation}. Once its channel has
// ended (a one-shot ran out, it was stopped, its voice was taken by a newer
// play, or its sound was released), the handle is stale: every call given a
// stale or null handle returns a non-zero result and changes nothing, and a
// later channel in the same slot is never touched through the old handle.
//
// Mixer clock. Each system counts output samples since it was initialised:
// on a device from the device clock, on a loopback system the samples
// rendered. Fade points and delayed stops are expressed on this clock and
// take effect in `Update` (once per frame); the clock runs on while a channel
// is paused.
//
// Everything is called from one thread (the main thread).
#include <cstdint>
#include <string>

#include "Engine/Math/Vector.h"

namespace snd {

struct System;
struct Sound;

struct Channel {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0 only in the null handle

  bool IsNull() const { return generation == 0; }
  bool operator==(const Channel&) const = default;
};

// Every call returns one of these; 0 is success.
enum Result : int {
  kOk = 0,
  kErrInvalidParam,      // null pointer, unknown mode bits, value not finite
  kErrInvalidHandle,     // stale or null channel, unknown or released sound or system
  kErrNotInitialised,    // the system has no device (yet, or it failed to open)
  kErrAlreadyInitialised,
  kErrNoDevice,          // no output device could be opened
  kErrDeviceSetup,       // the device opened but its context or voices could not be made
  kErrWrongSystemKind,   // a loopback call on a device system
  kErrFileNotFound,      // no regular file at the path
  kErrFileRead,          // the file could not be read
  kErrFileFormat,        // not a WAV file this layer decodes
  kErrFileTruncated,     // the WAV file ends before its declared data
  kErrMixer,             // OpenAL refused the sample data
  kErrTooManyFadePoints,
};

// A short English description of a result ("stale or null channel handle").
const char* ResultText(int result);

// Mode bits of a sound. A loop bit and a dimension bit may be combined; when
// one of a pair is missing, loop off and 2D are assumed. Modes are read when a
// channel starts: changing a sound's mode does not affect channels already
// playing it.
enum ModeBits : unsigned {
  kLoopOff = 0x01,
  kLoopNormal = 0x02,
  kMode2D = 0x08,
  kMode3D = 0x10,
};
constexpr unsigned kOnce2D = kLoopOff | kMode2D;      // 9
constexpr unsigned kLoop2D = kLoopNormal | kMode2D;   // 10
constexpr unsigned kOnce3D = kLoopOff | kMode3D;      // 17
constexpr unsigned kLoop3D = kLoopNormal | kMode3D;   // 18

// --- System -----------------------------------------------------------------

// Makes a system object with no device. `*out` is null on failure.
Result CreateSystem(System** out);

// Opens the default output device with one context and `maxChannels` voices
// (1 to 255). Without a sound card this fails with kErrNoDevice; the system
// then stays without a device, and every later call on it fails cleanly.
Result InitSystem(System* system, int maxChannels);

// Like InitSystem, but on a loopback device (48 kHz is usual) that mixes only
// when RenderLoopback is called: stereo float output, the output limiter off
// so samples are exact. For tests and measurements.
Result InitLoopbackSystem(System* system, int maxChannels, int sampleRate);

// Mixes `frames` stereo frames (2 floats each) into `out` and advances the
// mixer clock by `frames`. Loopback systems only.
Result RenderLoopback(System* system, float* out, int frames);

// Once per frame: reaps ended channels, applies fade points and delayed stops
// at the current mixer clock.
Result Update(System* system);

// The mixer's samples per second.
Result GetSampleRate(System* system, int* rate);

// Places the listener. Null pointers leave that part unchanged. Forward and
// up must be finite, non-zero and not parallel, and positions finite;
// otherwise kErrInvalidParam and nothing changes.
Result SetListener(System* system, const Vector3f* position, const Vector3f* forward,
                   const Vector3f* up);

// Stops every channel, releases every sound, closes the context and the
// device and frees the system object. The pointer is invalid afterwards.
Result CloseSystem(System* system);

// --- Sounds -----------------------------------------------------------------

// Reads and decodes the WAV file at `path` with the given mode. A stream and a
// sample differ only in name: both are decoded whole, and every play starts a
// new channel. On failure `*out` is null and `error` (when given) holds a
// readable reason.
Result CreateStream(System* system, const char* path, unsigned mode, Sound** out,
                    std::string* error = nullptr);
Result CreateSample(System* system, const char* path, unsigned mode, Sound** out,
                    std::string* error = nullptr);

// Sets the mode the next plays of `sound` use.
Result SetSoundMode(Sound* sound, unsigned mode);

// Stops every channel playing `sound` (their handles become stale), then frees
// it. A pointer that is not a live sound (released already, or never made) is
// refused with kErrInvalidHandle by every call, never followed.
Result ReleaseSound(Sound* sound);

// --- Channels ---------------------------------------------------------------

// Starts `sound` on a new channel, paused when asked (silent until
// SetPaused(false)). A free voice is used when there is one; otherwise the
// oldest voice that is not paused is taken (the oldest of all when every voice
// is paused), and its handle becomes stale. The new channel has volume 1,
// full 3D level and position zero; a 2D channel sits at the listener, a 3D
// channel at its position in the world.
Result Play(System* system, Sound* sound, bool paused, Channel* out);

// The channel's volume (1 = as recorded; above 1 is louder, up to the mixer's
// gain limit). Fade points multiply it.
Result SetVolume(Channel channel, float volume);
Result GetVolume(Channel channel, float* volume);

// Pauses or resumes. A channel started paused begins playing at the first
// resume.
Result SetPaused(Channel channel, bool paused);

// Whether the channel is paused (a channel started paused counts as paused
// until its first resume).
Result GetPaused(Channel channel, bool* paused);

// Ends the channel at once; its voice is free for the next play.
Result Stop(Channel channel);

// Places a 3D channel in the world. The position is kept on a 2D channel but
// has no effect there.
Result SetPosition(Channel channel, const Vector3f* position);

// How strongly 3D placement applies, 0 to 1 (1, the default, is plain 3D).
// The channel mixes as a blend: `level` of its gain placed in the world
// (panned and attenuated by distance) plus (1 - level) unplaced, centred on
// the listener like a 2D sound, sample-aligned. No effect on 2D channels.
Result SetSpatialLevel(Channel channel, float level);

// The mixer clock now, in samples, of the system playing the channel.
Result GetMixClock(Channel channel, uint64_t* clock);

// Adds a fade point. The channel's gain is its volume times a factor: 1
// before the first point, linear between points, the last point's value from
// then on. Points at or before the clock take effect at once, later ones in
// Update.
Result AddFadePoint(Channel channel, uint64_t clock, float volume);

// Stops the channel when the mixer clock reaches `clock` (checked in Update);
// a clock already reached stops it at once.
Result StopAtClock(Channel channel, uint64_t clock);

}  // namespace snd
