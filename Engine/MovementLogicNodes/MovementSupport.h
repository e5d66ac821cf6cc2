#pragma once
// What the player's movement nodes share: the keys, the camera-relative
// heading, the ground probe, the player's parts (each missing one reported
// once per built machine), the footstep loops and the noise marker.
#include <cstdint>
#include <string>

#include "Engine/Core/Entity.h"
#include "Engine/Math/Vector.h"

class c_Audio;
class c_Graphics;
class c_Logic;
class c_Rigidbody;
class c_Transform;
class c_UI;

namespace movement {

// Key codes as the keyboard snapshot holds them.
inline constexpr int kShift = 16;
inline constexpr int kSpace = 32;

// Animation clips of the player's model.
inline constexpr uint32_t kClipJump = 0;
inline constexpr uint32_t kClipRunning = 7;
inline constexpr uint32_t kClipSneaking = 19;
inline constexpr uint32_t kClipIdle = 23;

inline constexpr const char* kSneakLoop = "PlayerSneak.wav";
inline constexpr const char* kWalkLoop = "PlayerWalk.wav";
inline constexpr const char* kJumpSound = "PlayerJump.wav";
inline constexpr const char* kLandingSound = "PlayerJumpLanding.wav";
inline constexpr const char* kSwitchPrompt = "SwitchPrompt.wav";
inline constexpr const char* kNoiseMarker = "UIMakeNoise";

// The key is held in this frame's snapshot; Space went down this frame.
bool Held(int code);
bool SpacePressed();

// The way the keys W, A, S, D ask to go, relative to the renderer's camera
// (only the x and z parts of its front and right vectors count).
struct Heading {
  // The summed key directions in (x, z).
  float dx = 0.0f;
  float dz = 0.0f;
  // The facing in degrees, in [0, 360): the angle of (dx, -dz) from +x.
  float theta = 0.0f;
  // The facing changes only when dx is not exactly 0.
  bool turns = false;
  // (dx, 0, dz) normalised; zero when the keys cancel out.
  Vector3f force{};
};
Heading CameraHeading();
// The same from the camera's front and right vectors and the keys held.
Heading HeadingFrom(const Vector3f& front, const Vector3f& right, bool w, bool a, bool s, bool d);
// The turn of one frame from the current yaw (mRotation.y) towards theta:
// a fifth of the way, across 0/360 the short way round.
float BlendedYaw(float currentYaw, float theta);

// The box, or failing that the plane, met first by a ray of 2.25 straight
// down from `from`; null when none.
Entity* ProbeGround(const Vector3f& from);

// The entity that owns the component, or null.
Entity* EntityOf(const ComponentBase* component);
// One engine-log line, once per built machine of the owner and part: the
// entity lacks `what`, and the steps that need it are left out.
void ReportMissing(const Entity* entity, const c_Logic* owner, const char* what);
// The entity's component of type T. When it has none, the engine log says
// so once per built machine of the owner ("what" names the part), and null
// comes back.
template <typename T>
T* Part(Entity* entity, const c_Logic* owner, const char* what) {
  T* part = entity ? entity->GetComponent<T>() : nullptr;
  if (!part && entity) ReportMissing(entity, owner, what);
  return part;
}
// The player's c_Audio (the logic's GetAudio), reported like Part.
c_Audio* AudioPart(Entity* entity, const c_Logic* owner);

// Sets a clip on the entity's model; nothing without one.
void SetClip(c_Graphics* graphics, uint32_t clip, bool once);

// The jump sound, at 0.6, on the player's own channel (whose loop request
// it ends); nothing without a c_Audio (reported as for Part).
void PlayJumpSound(Entity* entity, const c_Logic* owner);

// Stops the stream's own channel and marks it not playing.
void StopLoop(const std::string& name);
// StopLoop when the stream is marked playing.
void StopLoopIfPlaying(const std::string& name);
// The stream is marked playing.
bool LoopPlaying(const std::string& name);
// The switch prompt's stream is marked not playing; no channel is stopped
// (the prompt plays on the switch's own channel, and the player's channel
// carries the jump and landing sounds).
void SilenceSwitchPrompt();

// The in-game (group 3) interface element of that name, or null.
c_UI* InGameElement(const std::string& name);
// The noise marker's display flag, when the element exists.
void ShowNoiseMarker(bool show);

}  // namespace movement
