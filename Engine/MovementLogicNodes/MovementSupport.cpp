/*
 * Turns the held keys and the active camera into a heading, finds the ground below a point, and
 * looks up the entities, sounds and interface elements that the movement nodes act on. HeadingFrom
 * yields an angle and a unit push; BlendedYaw eases a stored yaw towards that angle. No state is
 * kept here: the lookups read the engine's global systems and give false or null when one is
 * absent.
 */
#include "Engine/MovementLogicNodes/MovementSupport.h"

#include <cmath>
#include <string>

#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"

namespace movement {

namespace {
constexpr float kPi = 3.1415927f;
// Measured from the position passed in, so it includes whatever part of the player lies below that
// point.
constexpr float kProbeRange = 2.25f;
constexpr uint32_t kInGameGroup = 3;
constexpr float kJumpVolume = 0.6f;
}  // namespace

bool Held(int code) { return g_s_Input && g_s_Input->IsKeyDown(code); }
bool SpacePressed() { return g_s_Input && g_s_Input->IsKeyTriggered(kSpace); }

Heading HeadingFrom(const Vector3f& front, const Vector3f& right, bool w, bool a, bool s, bool d) {
  Heading h;
  if (w) {
    h.dx += front.x;
    h.dz += front.z;
  }
  // Directly after W, so that W and S cancel to exactly 0 before A or D count; a rounding
  // remainder would set turns.
  if (s) {
    h.dx -= front.x;
    h.dz -= front.z;
  }
  if (a) {
    h.dx -= right.x;
    h.dz -= right.z;
  }
  if (d) {
    h.dx += right.x;
    h.dz += right.z;
  }
  h.theta = std::atan2(std::fabs(h.dz), h.dx) * 180.0f / kPi;
  // atan2 of |dz| covers 0 to 180 only; positive dz takes the other half. For dx 1, dz -1 theta is
  // 45; for dx 1, dz 1 it is 360 - 45 = 315.
  if (h.dz > 0.0f) h.theta = 360.0f - h.theta;
  h.turns = h.dx != 0.0f;
  const float length = std::sqrt(h.dx * h.dx + h.dz * h.dz);
  // Unit length keeps a diagonal from pushing harder than a single key, and the test avoids
  // dividing by zero when no key counts.
  if (length != 0.0f) h.force = Vector3f{h.dx / length, 0.0f, h.dz / length};
  return h;
}

Heading CameraHeading() {
  Vector3f front{};
  Vector3f right{};
  if (g_s_Graphics) {
    const c_Camera& camera = g_s_Graphics->ActiveCamera();
    front = camera.Front;
    right = camera.Right;
  }
  return HeadingFrom(front, right, Held('W'), Held('A'), Held('S'), Held('D'));
}

float BlendedYaw(float currentYaw, float theta) {
  // Undoes the 90 degrees by which a stored yaw leads theta, so both angles share one scale.
  const float c = currentYaw - 90.0f;
  const float delta = theta - c;
  float v;
  if (delta < -180.0f) {
    // From c 350 to theta 10 the target becomes 370: 280 + 74 = 354, four degrees forward instead
    // of 68 back.
    v = 0.8f * c + 0.2f * (theta + 360.0f);
    if (v >= 360.0f) v -= 360.0f;
  } else if (delta > 180.0f) {
    // The mirror case: from c 10 to theta 350 the target becomes -10, and 8 - 2 = 6.
    v = 0.8f * c + 0.2f * (theta - 360.0f);
    if (v < 0.0f) v += 360.0f;
  } else {
    v = 0.8f * c + 0.2f * theta;
  }
  return v + 90.0f;
}

Entity* ProbeGround(const Vector3f& from) {
  if (!g_s_Physics) return nullptr;
  const Vector3f down{0.0f, -1.0f, 0.0f};
  // A box wins even over a nearer plane, since planes are asked only when no box is hit.
  if (Entity* box = g_s_Physics->RayCastNearestAABB(from, down, kProbeRange)) return box;
  return g_s_Physics->RayCastNearestPlane(from, down, kProbeRange);
}

Entity* EntityOf(const ComponentBase* component) {
  return component && g_Engine ? g_Engine->factory.FindEntity(component->entityID) : nullptr;
}

void ReportMissing(const Entity* entity, const c_Logic* owner, const char* what) {
  if (!g_s_Logic || !entity) return;
  // Machines are built anew at every scene start, each with an id of its
  // own: the key makes the line once per scene.
  const int machine = owner && owner->mStateMachine ? owner->mStateMachine->id : -1;
  // The key holds no node name, so two nodes of one machine that lack the same part share one
  // line.
  if (!g_s_Logic->FirstTime("movement " + std::to_string(machine) + " " + what)) return;
  LogToEngine("Player movement: %s has no %s: the steps that need it are left out\n", entity->mName.c_str(), what);
}

c_Audio* AudioPart(Entity* entity, const c_Logic* owner) {
  c_Audio* audio = GetAudio(entity);
  if (!audio && entity) ReportMissing(entity, owner, "c_Audio");
  return audio;
}

void SetClip(c_Graphics* graphics, uint32_t clip, bool once) {
  if (graphics) graphics->ChangeAnimations(clip, once);
}

void PlayJumpSound(Entity* entity, const c_Logic* owner) {
  c_Audio* audio = AudioPart(entity, owner);
  if (!audio) return;
  audio->mStopLoop = true;
  audio->mVolume = kJumpVolume;
  PlayOneShotAudio(kJumpSound, audio, nullptr);
}

void StopLoop(const std::string& name) {
  SoundEntry* entry = g_s_Audio ? g_s_Audio->FindStream(name) : nullptr;
  if (!entry) return;
  g_s_Audio->mLastResult = snd::Stop(entry->channel);
  // IsPlaying is what LoopPlaying asks, so the flag is cleared along with the channel.
  entry->playing = false;
}

bool LoopPlaying(const std::string& name) {
  SoundEntry* entry = g_s_Audio ? g_s_Audio->FindStream(name) : nullptr;
  return entry && entry->IsPlaying();
}

void StopLoopIfPlaying(const std::string& name) {
  if (LoopPlaying(name)) StopLoop(name);
}

void SilenceSwitchPrompt() {
  if (SoundEntry* entry = g_s_Audio ? g_s_Audio->FindStream(kSwitchPrompt) : nullptr) entry->playing = false;
}

c_UI* InGameElement(const std::string& name) {
  if (!g_s_UI) return nullptr;
  for (c_UI* element : g_s_UI->uiManager.mDenseList) {
    if (element && element->mUIGroup == kInGameGroup && element->mUIName == name) return element;
  }
  return nullptr;
}

void ShowNoiseMarker(bool show) {
  if (c_UI* marker = InGameElement(kNoiseMarker)) marker->display = show;
}

}  // namespace movement
