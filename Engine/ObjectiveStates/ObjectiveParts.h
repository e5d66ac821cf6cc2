#pragma once
// What the objective states (doors, switches, keys, checkpoints, shadow
// sources) share: their entity and the player, the E key, the record of
// used objects, the in-game interface elements and one log line per missing
// part.
#include <cstdint>
#include <string>

class c_Audio;
class c_Collider;
class c_Logic;
class c_UI;
class Entity;
class LogicState;

namespace objective {

// The entity of the state's owner component, or null.
Entity* EntityOf(const LogicState& state);
// The logic system's player and its logic component, or null.
Entity* Player();
c_Logic* PlayerLogic();
// E (key code 69) went down in this frame's keyboard snapshot.
bool EPressed();
// Appends the state to the player's list of used objects; nothing without a
// player.
void RecordUse(const LogicState& state);
// The in-game (group 3) interface element of that name, or null.
c_UI* InGameElement(const std::string& name);
// The interface's prompt calls (nothing without an interface system).
void ShowClip(const std::string& element, int clip);
bool IsDisplayed(const std::string& element);
// The collider whose overlap with the trigger ended last belongs to an
// entity tagged "Player".
bool PlayerJustLeft(const c_Collider& trigger);
// The one-shot sound on the entity's c_Audio, without a fade.
void PlayOneShot(const std::string& file, c_Audio& audio);

// One engine-log line per missing part of one object. A state holds one;
// states are rebuilt at every scene start, so each line comes once per
// scene and object.
class MissingParts {
 public:
  // True when `present`; otherwise the first call for `part` logs
  // "<kind> "<entity name>" has no <part>: <consequence>".
  bool Check(bool present, const LogicState& state, const char* kind, const char* part, const char* consequence);

 private:
  // The names of the parts already logged.
  const char* mLogged[8] = {};
};

}  // namespace objective
