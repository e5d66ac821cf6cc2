#pragma once
// Scripts against the logic's real registrations: the engine's own Lua state
// (every system registered at start-up) on the objectives' fixture levels,
// built in code and run in logic frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Lua/LuaState.h"
#include "Engine/Lua/s_Lua.h"
#include "tests/support/ObjectiveFixture.h"

namespace logiclua {

// Runs code in the globals of the engine's state: its result as text, or the
// error text after "error: ".
inline std::string Eval(const std::string& code) {
  const LuaCallResult r = g_s_Lua->GetState()->RunString(code, "=check");
  if (!r.ok) return "error: " + r.error;
  return r.resultText.value_or("");
}

inline bool IsError(const std::string& result) { return result.rfind("error: ", 0) == 0; }

// Splits "a,b,c" and sorts the parts.
inline std::vector<std::string> SortedParts(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  std::sort(parts.begin(), parts.end());
  return parts;
}

class LogicLuaTest : public test::ObjectiveFixture {
 protected:
  static constexpr Vector3f kKeySpot{10, 0, 0};
  static constexpr Vector3f kSwitchSpot{-10, 0, 0};
  static constexpr Vector3f kAway{-20, 0, 30};

  // The Lua expression of a logic component: Getc_Logic of its instance id.
  static std::string Ref(const c_Logic* c) { return "Getc_Logic(" + std::to_string(c->id.instance_id) + ")"; }

  // A door with two locks, its key and its switch (no fade: the pan comes at
  // once), a camera and the player; the player takes the key, presses the
  // switch and walks away.
  void BuildAndUse() {
    door = MakeDoor("Door", Vector3f{0, 0, 0}, 180.0f, 2);
    key = MakeKey("Key", kKeySpot);
    sw = MakeSwitch("DoorSwitch", kSwitchSpot);
    MakeCamera(Vector3f{0, 5, -10}, -10.0f, 90.0f);
    MakePlayer(kAway);
    Start();
    Frame();
    MovePlayer(kKeySpot);
    Frames(2);
    MovePlayer(kSwitchSpot);
    Frames(2);
    Frame({kE});
    MovePlayer(kAway);
    ASSERT_EQ(player->door_switch_key_list.size(), 2u);
  }

  c_Logic* door = nullptr;
  c_Logic* key = nullptr;
  c_Logic* sw = nullptr;
};

}  // namespace logiclua
