#pragma once
// What the boss's phase, its nodes and its weapons share: the boss and its
// phase, the voice rule, the idle clip rule, showing and hiding, and the
// kill.
#include <string>
#include <vector>

#include "Engine/Logic/LogicStateRef.h"
#include "Engine/Math/Vector.h"

class BossPhase1State;
class c_Audio;
class c_Logic;
class Entity;
class LogicState;

namespace boss {

// The logic system's boss, or null.
Entity* Boss();
// The entity of the state's owner, or null.
Entity* EntityOf(const LogicState& state);
// The machine's current state as the boss's first phase; null without a
// machine or when the current state is another.
BossPhase1State* CurrentPhase(const c_Logic* owner);
// The boss's third state as its first phase: the phase the weapons register
// with. Null without a boss, its logic or machine, a third state, or when
// that state is another.
BossPhase1State* RegistrationPhase();
// A referenced state as the class asked for, or null.
template <typename T>
T* As(const LogicStateRef& ref) {
  return dynamic_cast<T*>(ref.Get());
}

// The boss may speak: the "Dialogue" entity's interface element is not
// writing its message (allowed without the entity or its element).
bool VoicesAllowed();
// One file of the list, chosen with RandomInt, as a one-shot on the
// component, its channel stopped first when asked. Nothing without a
// component.
void Voice(c_Audio* audio, const std::vector<std::string>& files, bool stopFirst);
// Clip 26 (looping) on the entity's model unless it plays it already, plays
// the death clip 9, or plays clip 28 that has not ended yet.
void IdleClip(Entity* boss);
// The entity's model shown or hidden (nothing without one).
void Show(Entity* entity, bool shown);
// The entity's logic component's health to 0 (nothing without one).
void Kill(Entity* entity);
// Moves the entity (its transform) to `at`.
void MoveTo(Entity* entity, const Vector3f& at);
// The shield of the phase down: its state's mActive cleared and its entity
// hidden. Nothing without a phase or a shield.
void DropShield(BossPhase1State* phase);

}  // namespace boss
