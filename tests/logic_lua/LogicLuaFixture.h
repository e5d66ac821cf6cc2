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
  // The Lua expression of a logic component: Getc_Logic of its instance id.
  static std::string Ref(const c_Logic* c) { return "Getc_Logic(" + std::to_string(c->id.instance_id) + ")"; }
};

}  // namespace logiclua
