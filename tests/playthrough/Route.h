#pragma once
// A play-through route: the scene the game starts in and the steps a player
// takes through it, read from a text file that reads like a walkthrough.
//
//   # comment                       (anywhere after '#')
//   scene mainmenu.txt              the scene Config.txt names (first line)
//   pad                             a virtual game controller is attached
//   wait 30                         30 frames pass
//   wait until shown Start within 120
//   press Enter | hold W | release W
//   press LeftButton | hold RightButton   the mouse's buttons, where the pointer is
//   click Start                     the pointer moves onto the element, clicks
//   point Start                     the pointer moves onto the element
//   pad press A | pad hold A | pad release A
//   pad stick 0 1                   left stick x y, each -1 to 1 (y up)
//   mark                            remembers the player's position
//   face 4 -10 within 120           turns the camera with the pointer until
//                                   the player's way forward points there
//   walk to 4 -10 within 600        holds W, steering with the pointer, until
//                                   the player stands within 0.6 of (x, z);
//                                   "run to" holds Shift as well
//   walk to 4 -10 within 600 until shown AbsorbtionPrompt
//                                   the same, but done (W let go) as soon as
//                                   the condition holds, at once when it
//                                   holds already; arriving first is done too
//   expect <condition>
//   shot first-frame [varied] [drawn <element>...]
//
// Conditions (each may start with "not"):
//   scene is <file>    playing    paused    cleared    focused
//   panning            (a door switch's camera pan shows its door)
//   shown <element>    group is <n>    log has <text...>
//   loads is <n>       (scenes loaded since the start, reloads included)
//   checkpoint is <name>   (the checkpoint the player reached last)
//   frame <element> is <n>   (the element's sprite-sheet cell)
//   player <field> <op> <number>   fields: health energy maxenergy moved
//                                   (distance from the last mark) locked
//                                   ground swimming; op: < <= > >= ==
//   entity <name> exists            a scene entity of that name
//   entity <name> <field> <op> <number>   fields: x y z (its position),
//                                   health, drawn (its model is shown),
//                                   solid (it has an enabled collider that
//                                   is not a trigger)
//   entity <name> state is <STATE>  its machine's current state, by its
//                                   name in the logic's table (DOOR, ALERTED)
//   entity <name> node is <NODE>    the current node of that state, by its
//                                   name in the logic's table (BOSSSTUN)
//   entity <name> active            that state's mActive (a boss pillar
//                                   still on, a shield still up)
//   light yaw <op> <degrees>        the sun's way on the ground (where its
//                                   shadows fall), from +x towards +z, -180
//                                   to 180: A and D at a light switch turn it
//   tagged <tag> ...                 as "entity", of the first entity with
//                                   that tag (for entities sharing a name)
#include <string>
#include <vector>

namespace route {

enum class Verb {
  Wait, WaitUntil, Press, Hold, Release, Click, Point, PadPress, PadHold, PadRelease, PadStick, Mark, Expect, Shot,
  Face, WalkTo
};

struct Condition {
  bool negate = false;
  std::string what;                // "scene", "playing", "shown", "player", "entity", ...
  std::string name;                // scene file, element, player field, log text, entity
  std::string field;               // entity: its field; for "state" the state's name in `text`
  std::string text;
  std::string op;                  // comparison for "player"
  double number = 0.0;             // frames for "group", operand for "player"
};

struct Step {
  int line = 0;
  std::string text;                // the line as written, for reports
  Verb verb = Verb::Wait;
  int frames = 0;                  // wait: frames; wait until: the limit
  std::string key;                 // key, pad button, element or shot name
  double x = 0.0, y = 0.0;         // pad stick; face and walk: the point (x, z)
  bool run = false;                // run to
  bool until = false;              // walk or run to ... until `condition`
  Condition condition;
  bool varied = false;             // shot: the picture must not be uniform
  std::vector<std::string> drawn;  // shot: elements that must show on it
};

struct Route {
  std::string file;
  std::string scene;
  bool pad = false;
  std::vector<Step> steps;
};

// Reads a route; on a fault returns false with "file:line: what" in error.
bool Parse(const std::string& text, const std::string& file, Route& out, std::string& error);
bool Load(const std::string& path, Route& out, std::string& error);

// The SDL scancode of a key name ("W", "Enter", "Space", "Esc", "Up", "F1",
// "Shift", ...), kLeftButton or kRightButton for the mouse's, or 0. The debug keys of the game are refused: a route that
// needs one to get through shows a fault of the content or the game.
int KeyScancode(const std::string& name, std::string& error);
inline constexpr int kLeftButton = 1001;
inline constexpr int kRightButton = 1003;

}  // namespace route
