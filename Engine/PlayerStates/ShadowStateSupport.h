#pragma once
// What the stretching and swimming states share: the form named by the
// player's component, the interface elements they touch, the movement keys
// and the loop they play on the player.
#include <string>

class c_Audio;
class c_Logic;
class c_Rigidbody;
class c_ShadowStretching;
class c_UI;
class Entity;

namespace shadow_state {

inline constexpr const char* kFormTag = "ActualShadow";
inline constexpr const char* kMovingLoop = "PlayerStretchingMoving.wav";
inline constexpr const char* kGauge = "ShadowGaugeTop";
inline constexpr float kForce = 200.0f;
inline constexpr float kProbeLength = 1.0f;

// The entity the player's component names, when it is tagged "ActualShadow";
// else null (logged once per scene, `state` naming the caller).
Entity* FormOf(Entity* player, const c_Logic* owner, const char* state);
// The element "ShadowGaugeTop" gets mLoop; its absence is logged once.
void LoopGauge(Entity* player, const c_Logic* owner, bool loop);
// The four corner vignettes of the form shown or hidden.
void ShowVignette(bool show);
// W, A, S, D held in this frame's snapshot.
struct Keys {
  bool w = false, a = false, s = false, d = false;
  bool Any() const { return w || a || s || d; }
  bool All() const { return w && a && s && d; }
};
Keys HeldKeys();
// Zero velocity, force and acceleration; nothing without a body.
void Stop(c_Rigidbody* body);
// Stops the moving loop: the player's channel at once when it has a c_Audio,
// else the stream's own channel; the stream is marked not playing.
void StopMovingLoop(Entity* player);
// The entity of the logic system's player, or null.
Entity* LogicPlayer();
// Energy of the player's logic less `cost`, not below 0.
void PayEnergy(float cost);
// The player's effect sprite (its c_UI, when it has one) plays the sheet's
// frames 0 to lastFrame once and hides.
void PlayEffect(Entity* player, const std::string& sheet, unsigned lastFrame);

}  // namespace shadow_state
