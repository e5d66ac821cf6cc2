#pragma once
// Small classes the binding tests register, and helpers to run scripts.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Lua/LuaState.h"

struct Vec {
  float x = 0, y = 0, z = 0;
  Vec() = default;
  Vec(float a, float b, float c) : x(a), y(b), z(c) {}
  bool operator==(const Vec& o) const { return x == o.x && y == o.y && z == o.z; }
};

enum class Color { Red = 0, Green = 1, Blue = 2 };

struct Inner {
  int a = 0;
  Vec v;
};

struct Holder {
  Vec pos;
  Inner inner;
  int count = 0;
  unsigned ucount = 0;
  signed char small = 0;
  double ratio = 0;
  bool flag = false;
  std::string name = "holder";
  Color color = Color::Green;
  const int fixed = 7;
  Vec* target = nullptr;
  std::vector<int> numbers{1, 2, 3};

  void SetCount(int c) { count = c; }
  int Add(int a, int b) const { return a + b; }
  Vec GetPos() const { return pos; }
  Vec& PosRef() { return pos; }
};

// Counts its live instances, so tests see what Lua finalised.
struct Counted {
  static inline int live = 0;
  Vec v;
  Counted() { ++live; }
  Counted(const Counted& o) : v(o.v) { ++live; }
  ~Counted() { --live; }
};

// Its constructor throws for negative values.
struct Fragile {
  static inline int live = 0;
  std::string text;
  explicit Fragile(int n) : text(64, 'f') {
    if (n < 0) throw std::invalid_argument("negative size");
    ++live;
  }
  Fragile(const Fragile& o) : text(o.text) { ++live; }
  ~Fragile() { --live; }
};

// Two bases: the second one does not start at the object's address.
struct Named {
  virtual ~Named() = default;
  std::string label = "named";
  std::string Label() const { return label; }
};
struct Scored {
  int score = 10;
  int Score() const { return score; }
  void AddScore(int d) { score += d; }
};
struct Player : Named, Scored {
  int lives = 3;
};
struct Boss : Player {
  int phase = 1;
};

inline void RegisterVec(LuaState& lua) {
  lua.NewUsertype<Vec>("Vec")
      .Constructor<>()
      .Constructor<float, float, float>()
      .Field("x", &Vec::x)
      .Field("y", &Vec::y)
      .Field("z", &Vec::z)
      .Meta("__eq", [](const Vec& a, const Vec& b) { return a == b; })
      .Meta("__lt", [](const Vec& a, const Vec& b) { return a.x < b.x; })
      .Meta("__tostring", [](const Vec& v) {
        std::ostringstream out;
        out << v.x << "," << v.y << "," << v.z;
        return out.str();
      });
}

inline void RegisterHolder(LuaState& lua) {
  lua.NewUsertype<Inner>("Inner").Field("a", &Inner::a).Field("v", &Inner::v);
  lua.NewUsertype<Holder>("Holder")
      .Constructor<>()
      .Field("pos", &Holder::pos)
      .Field("inner", &Holder::inner)
      .Field("count", &Holder::count)
      .Field("ucount", &Holder::ucount)
      .Field("small", &Holder::small)
      .Field("ratio", &Holder::ratio)
      .Field("flag", &Holder::flag)
      .Field("name", &Holder::name)
      .Field("color", &Holder::color)
      .Field("fixed", &Holder::fixed)
      .Field("target", &Holder::target)
      .Field("numbers", &Holder::numbers)
      .Method("SetCount", &Holder::SetCount)
      .Method("Add", &Holder::Add)
      .Method("GetPos", &Holder::GetPos)
      .Method("PosRef", &Holder::PosRef);
  lua.NewEnum<Color>("Color", {{"Red", Color::Red}, {"Green", Color::Green}, {"Blue", Color::Blue}});
}

inline void RegisterPlayer(LuaState& lua) {
  lua.NewUsertype<Named>("Named").Field("label", &Named::label).Method("Label", &Named::Label);
  lua.NewUsertype<Scored>("Scored")
      .Field("score", &Scored::score)
      .Method("Score", &Scored::Score)
      .Method("AddScore", &Scored::AddScore);
  lua.NewUsertype<Player>("Player").Base<Named>().Base<Scored>().Field("lives", &Player::lives);
  lua.NewUsertype<Boss>("Boss").Base<Player>().Field("phase", &Boss::phase);
}

// Runs `code` and gives its first result as text ("nil" when it returned
// none); a Lua error fails the test and gives "error: <text>".
inline std::string Eval(LuaState& lua, const std::string& code, const LuaRef* environment = nullptr) {
  const LuaCallResult r = lua.RunString(code, "=test", environment);
  EXPECT_TRUE(r.ok) << code << "\n" << r.error;
  if (!r.ok) return "error: " + r.error;
  return r.resultText.value_or("nil");
}

// Runs each piece of code with a budget of 0.1 s: each must be stopped by
// the budget, and the next call must get a budget of its own.
template <size_t N>
void ExpectStoppedByTheBudget(LuaState& lua, const char* const (&cases)[N]) {
  lua.SetTimeBudget(0.1);
  for (const char* code : cases) {
    const LuaCallResult r = lua.RunString(code, "=runaway");
    EXPECT_FALSE(r.ok) << code;
    EXPECT_NE(r.error.find("time budget"), std::string::npos) << code << "\n" << r.error;
    EXPECT_EQ(lua.RunString("local s = 0; for i = 1, 100000 do s = s + i end; return s", "=next").resultText,
              "5000050000")
        << code;
  }
}

// Runs `code`, which must fail; gives the error text.
inline std::string EvalError(LuaState& lua, const std::string& code) {
  const LuaCallResult r = lua.RunString(code, "=test");
  EXPECT_FALSE(r.ok) << code << " did not fail";
  return r.error;
}
