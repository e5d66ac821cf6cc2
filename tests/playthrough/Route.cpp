/*
 * Turns the text of a route into a Route, refusing a faulty one with a message that names the file
 * and line. Load reads the file and hands it to Parse, which goes line by line: header lines fill
 * the Route itself, and other lines become steps through ParseStep, which calls ParseCondition
 * where a step carries a condition. The helpers return false with a reason in why, and Parse puts
 * the place in front of it. Reading stops at the first fault.
 */
#include "tests/playthrough/Route.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace route {

namespace {

// The keys the game reads for testing and cheating only.
bool IsDebugKey(const std::string& name) {
  return name == "0" || name == "7" || name == "8" || name == "9" || name == "F3" || name == "F6" || name == "F7";
}

// Splits at whitespace, so tabs, repeated spaces and a trailing carriage return leave no trace,
// and a blank line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Takes the word only if strtod used all of it: "2.5" passes, while "3x" stops at the x and fails.
// An empty string needs its own test because its end is reached at once. out is written even on
// failure, so look at the result first.
bool Number(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == 0;
}

bool Frames(const std::string& s, int& out) {
  double d = 0.0;
  // A frame count is whole and not negative: "0" and "60" pass, "2.5" fails because its cast gives
  // 2. out is left alone on failure.
  if (!Number(s, d) || d < 0 || d != static_cast<int>(d)) return false;
  out = static_cast<int>(d);
  return true;
}

// Reads a condition from words [i, end); the whole remainder is used.
bool ParseCondition(const std::vector<std::string>& w, size_t i, Condition& c, std::string& why) {
  // Takes one "not" at most: in "not not playing" the second one becomes the condition's word and
  // is refused as unknown.
  if (i < w.size() && w[i] == "not") {
    c.negate = true;
    ++i;
  }
  // "expect" alone and "expect not" both end here, before w[i] would be read past the end. The
  // comma form sets why first and then returns false.
  if (i >= w.size()) return why = "a condition is missing", false;
  c.what = w[i++];
  // Counts the words after the condition's own word. The branches test it before they read w[i]
  // and beyond, which keeps the indexes in range; apart from log, they also refuse surplus words.
  const size_t left = w.size() - i;
  if (c.what == "playing" || c.what == "paused" || c.what == "cleared" || c.what == "focused" ||
      c.what == "panning") {
    if (left != 0) return why = "\"" + c.what + "\" takes nothing after it", false;
    return true;
  }
  if (c.what == "scene") {
    if (left != 2 || w[i] != "is") return why = "write: scene is <file>", false;
    c.name = w[i + 1];
    return true;
  }
  if (c.what == "shown") {
    if (left != 1) return why = "write: shown <element>", false;
    c.name = w[i];
    return true;
  }
  if (c.what == "frame") {
    if (left != 3 || w[i + 1] != "is" || !Number(w[i + 2], c.number)) return why = "write: frame <element> is <n>", false;
    c.name = w[i];
    return true;
  }
  if (c.what == "checkpoint") {
    if (left != 2 || w[i] != "is") return why = "write: checkpoint is <name>", false;
    c.name = w[i + 1];
    return true;
  }
  if (c.what == "group" || c.what == "loads") {
    if (left != 2 || w[i] != "is" || !Number(w[i + 1], c.number)) return why = "write: " + c.what + " is <number>", false;
    return true;
  }
  if (c.what == "log") {
    if (left < 2 || w[i] != "has") return why = "write: log has <text>", false;
    // Joins the rest with single spaces, so a run of spaces in the route matches as one. It
    // appends, so c.name must start empty, as it does in a fresh Step.
    for (size_t k = i + 1; k < w.size(); ++k) c.name += (k > i + 1 ? " " : "") + w[k];
    return true;
  }
  if (c.what == "player") {
    static const char* const fields[] = {"health", "energy", "maxenergy", "moved", "locked", "ground", "swimming"};
    // Only the yes-or-no fields may stand alone, and op stays empty for them. In the three-word
    // form every listed field is accepted, these included.
    if (left == 1) {
      c.name = w[i];
      if (c.name == "locked" || c.name == "ground" || c.name == "swimming") return true;
      return why = "write: player <field> <op> <number>", false;
    }
    if (left != 3) return why = "write: player <field> <op> <number>", false;
    c.name = w[i];
    c.op = w[i + 1];
    bool known = false;
    for (const char* f : fields) known = known || c.name == f;
    if (!known) return why = "unknown player field \"" + c.name + "\"", false;
    if (c.op != "<" && c.op != "<=" && c.op != ">" && c.op != ">=" && c.op != "==")
      return why = "unknown comparison \"" + c.op + "\"", false;
    if (!Number(w[i + 2], c.number)) return why = "\"" + w[i + 2] + "\" is not a number", false;
    return true;
  }
  if (c.what == "entity" || c.what == "tagged") {
    // "tagged <tag> ..." reads the first entity of that tag, for entities
    // that share a name (the rising doors are all "ElevatorDoor").
    const std::string who = c.what == "tagged" ? "tagged <tag>" : "entity <name>";
    if (left < 2) return why = "write: " + who + " exists|state is <STATE>|<field> <op> <number>", false;
    // For "tagged" this holds the tag instead of a name; c.what tells the two apart.
    c.name = w[i];
    c.field = w[i + 1];
    if (c.field == "exists") {
      if (left != 2) return why = "write: " + who + " exists", false;
      return true;
    }
    // "Door1 state is DOOR" gives four words: the last goes to text, while op and number keep
    // their defaults.
    if (c.field == "state" || c.field == "node") {
      const std::string form = c.field == "state" ? " is <STATE>" : " is <NODE>";
      if (left != 4 || w[i + 2] != "is") return why = "write: " + who + " " + c.field + form, false;
      c.text = w[i + 3];
      return true;
    }
    static const char* const fields[] = {"x", "y", "z", "health", "drawn", "solid", "active"};
    bool known = false;
    for (const char* f : fields) known = known || c.field == f;
    if (!known) return why = "unknown entity field \"" + c.field + "\"", false;
    // "Door1 solid" is complete with two words and leaves op empty; "Door1 y" is not, and is
    // refused by the next test.
    if (left == 2 && (c.field == "drawn" || c.field == "solid" || c.field == "active")) return true;
    if (left != 4) return why = "write: " + who + " <field> <op> <number>", false;
    c.op = w[i + 2];
    if (c.op != "<" && c.op != "<=" && c.op != ">" && c.op != ">=" && c.op != "==")
      return why = "unknown comparison \"" + c.op + "\"", false;
    if (!Number(w[i + 3], c.number)) return why = "\"" + w[i + 3] + "\" is not a number", false;
    return true;
  }
  if (c.what == "light") {
    if (left != 3 || w[i] != "yaw") return why = "write: light yaw <op> <number>", false;
    c.name = w[i];
    c.op = w[i + 1];
    if (c.op != "<" && c.op != "<=" && c.op != ">" && c.op != ">=" && c.op != "==")
      return why = "unknown comparison \"" + c.op + "\"", false;
    if (!Number(w[i + 2], c.number)) return why = "\"" + w[i + 2] + "\" is not a number", false;
    return true;
  }
  return why = "unknown condition \"" + c.what + "\"", false;
}

bool PadButton(const std::string& name) {
  return name == "A" || name == "B" || name == "X" || name == "Y" || name == "Start" || name == "Back" ||
         name == "LeftShoulder" || name == "RightShoulder" || name == "Up" || name == "Down" || name == "Left" ||
         name == "Right";
}

bool ParseStep(const std::vector<std::string>& w, Step& s, std::string& why) {
  // w must hold at least one word; Parse skips blank lines before it calls this.
  const std::string& verb = w[0];
  const size_t n = w.size();
  // Shared by press, hold and release. KeyScancode serves only as a check here: the step keeps the
  // key's name, not its scancode.
  auto key = [&](Verb v) {
    s.verb = v;
    if (n != 2) return why = "write: " + verb + " <key>", false;
    s.key = w[1];
    return KeyScancode(s.key, why) != 0;
  };
  if (verb == "wait") {
    if (n == 2 && Frames(w[1], s.frames)) return s.verb = Verb::Wait, true;
    // wait until <condition> within <frames>
    if (n >= 5 && w[1] == "until" && w[n - 2] == "within" && Frames(w[n - 1], s.frames)) {
      s.verb = Verb::WaitUntil;
      std::vector<std::string> cond(w.begin() + 2, w.end() - 2);
      return ParseCondition(cond, 0, s.condition, why);
    }
    return why = "write: wait <frames>, or wait until <condition> within <frames>", false;
  }
  if (verb == "press") return key(Verb::Press);
  if (verb == "hold") return key(Verb::Hold);
  if (verb == "release") return key(Verb::Release);
  if (verb == "click" || verb == "point") {
    s.verb = verb == "click" ? Verb::Click : Verb::Point;
    if (n != 2) return why = "write: " + verb + " <element>", false;
    s.key = w[1];
    return true;
  }
  if (verb == "pad") {
    if (n == 4 && w[1] == "stick") {
      s.verb = Verb::PadStick;
      if (!Number(w[2], s.x) || !Number(w[3], s.y) || s.x < -1 || s.x > 1 || s.y < -1 || s.y > 1)
        return why = "write: pad stick <x> <y>, each from -1 to 1", false;
      return true;
    }
    if (n == 3 && (w[1] == "press" || w[1] == "hold" || w[1] == "release")) {
      s.verb = w[1] == "press" ? Verb::PadPress : w[1] == "hold" ? Verb::PadHold : Verb::PadRelease;
      s.key = w[2];
      if (!PadButton(s.key)) return why = "unknown pad button \"" + s.key + "\"", false;
      return true;
    }
    return why = "write: pad press|hold|release <button>, or pad stick <x> <y>", false;
  }
  if (verb == "face") {
    s.verb = Verb::Face;
    if (n != 5 || w[3] != "within" || !Number(w[1], s.x) || !Number(w[2], s.y) || !Frames(w[4], s.frames))
      return why = "write: face <x> <z> within <frames>", false;
    return true;
  }
  if (verb == "walk" || verb == "run") {
    s.verb = Verb::WalkTo;
    s.run = verb == "run";
    // Six words make the plain form, and the optional part needs "until" plus at least one word,
    // so a count of seven is refused here. Testing n < 6 first protects the reads of w[1] to w[5].
    if (n < 6 || w[1] != "to" || w[4] != "within" || !Number(w[2], s.x) || !Number(w[3], s.y) ||
        !Frames(w[5], s.frames) || (n > 6 && (n < 8 || w[6] != "until")))
      return why = "write: " + verb + " to <x> <z> within <frames> [until <condition>]", false;
    if (n == 6) return true;
    s.until = true;
    return ParseCondition(w, 7, s.condition, why);
  }
  if (verb == "mark") {
    s.verb = Verb::Mark;
    return n == 1 ? true : (why = "mark takes nothing after it", false);
  }
  if (verb == "expect") {
    s.verb = Verb::Expect;
    return ParseCondition(w, 1, s.condition, why);
  }
  if (verb == "shot") {
    s.verb = Verb::Shot;
    if (n < 2) return why = "write: shot <name> [varied] [drawn <element>...]", false;
    s.key = w[1];
    for (size_t i = 2; i < n; ++i) {
      // "drawn" takes all words after it as element names, so "varied" has to come before it;
      // setting i to n ends the loop. A "drawn" with nothing after it is reported as an unknown
      // word.
      if (w[i] == "varied") s.varied = true;
      else if (w[i] == "drawn" && i + 1 < n) s.drawn.assign(w.begin() + static_cast<long>(i) + 1, w.end()), i = n;
      else return why = "unknown word \"" + w[i] + "\" after shot", false;
    }
    return true;
  }
  return why = "unknown step \"" + verb + "\"", false;
}

}  // namespace

int KeyScancode(const std::string& name, std::string& error) {
  // Must come before the digit range below, which would otherwise give 7, 8 and 9 a scancode.
  if (IsDebugKey(name)) {
    error = "the key \"" + name + "\" is a debug key: a route may not need it";
    return 0;
  }
  static const std::map<std::string, int> named = {
      {"Enter", SDL_SCANCODE_RETURN}, {"Space", SDL_SCANCODE_SPACE}, {"Esc", SDL_SCANCODE_ESCAPE},
      {"Shift", SDL_SCANCODE_LSHIFT}, {"Up", SDL_SCANCODE_UP},       {"Down", SDL_SCANCODE_DOWN},
      {"Left", SDL_SCANCODE_LEFT},    {"Right", SDL_SCANCODE_RIGHT}, {"Tab", SDL_SCANCODE_TAB},
  };
  if (auto it = named.find(name); it != named.end()) return it->second;
  // The mouse values lie above SDL's scancodes, so a caller can tell them from keys.
  if (name == "LeftButton") return kLeftButton;
  if (name == "RightButton") return kRightButton;
  // SDL numbers the letters in a row: "W" is 22 places after "A", so 22 is added to
  // SDL_SCANCODE_A.
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return SDL_SCANCODE_A + (name[0] - 'A');
  if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') return SDL_SCANCODE_1 + (name[0] - '1');
  error = "unknown key \"" + name + "\"";
  return 0;
}

bool Parse(const std::string& text, const std::string& file, Route& out, std::string& error) {
  // Starts from an empty Route, so nothing of an earlier read remains. After a failure out holds
  // what was read before the fault.
  out = Route();
  out.file = file;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Captures number by reference, so a message carries the line being read at the time of the
  // call.
  auto fail = [&](const std::string& why) {
    error = file + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    // Cuts at the first '#' wherever it stands, so no word or log text can contain one. Blank and
    // comment lines have already been counted.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    if (w[0] == "scene") {
      if (!out.scene.empty() || !out.steps.empty()) return fail("the scene is named once, before the steps");
      if (w.size() != 2) return fail("write: scene <file>");
      out.scene = w[1];
      continue;
    }
    // Only the lone word is the header; "pad press A" goes on to ParseStep. It is tested before
    // the scene check, so it may stand above the scene line too.
    if (w[0] == "pad" && w.size() == 1) {
      if (!out.steps.empty()) return fail("\"pad\" comes before the steps");
      out.pad = true;
      continue;
    }
    if (out.scene.empty()) return fail("the route starts with: scene <file>");
    Step s;
    s.line = number;
    // Works on the line without its comment, and w is not empty, so a first visible character is
    // there to be found.
    s.text = line.substr(line.find_first_not_of(" \t"));
    while (!s.text.empty() && (s.text.back() == ' ' || s.text.back() == '\t' || s.text.back() == '\r'))
      s.text.pop_back();
    std::string why;
    if (!ParseStep(w, s, why)) return fail(why);
    out.steps.push_back(std::move(s));
  }
  // After the loop number is the last line's, so these two faults point at the end of the text;
  // empty text gives 0.
  if (out.scene.empty()) return fail("the route names no scene");
  if (out.steps.empty()) return fail("the route has no steps");
  return true;
}

bool Load(const std::string& path, Route& out, std::string& error) {
  // Binary mode passes the bytes on unchanged; a carriage return before a line end is dropped
  // later, by Words and by the trimming of the step's text.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, out, error);
}

}  // namespace route
