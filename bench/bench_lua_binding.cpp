// Costs of the Lua binding layer seen from a script: field reads and writes
// through a userdata resolved by handle at every use (a map lookup), a
// member reached in place, and a method call.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "Engine/Lua/LuaState.h"
#include "Engine/Math/Vector.h"

namespace {

struct BenchThing {
  std::uint32_t id = 0;
  std::uint64_t serial = 0;
  int hp = 0;
  Vector3f pos;
  void Hit(int damage) { hp -= damage; }
};

struct BenchWorld {
  std::unordered_map<std::uint32_t, std::unique_ptr<BenchThing>> things;
  // Both parts must match: a handle to id 500 whose serial differs from that of the thing now
  // stored under 500 gives null, as does an id not in the map.
  BenchThing* Resolve(const LuaHandle& h) {
    auto it = things.find(h.id);
    return it != things.end() && it->second->serial == h.serial ? it->second.get() : nullptr;
  }
};

// Runs `body` (with `t` a thing held by handle) 1000 times per iteration.
void RunScript(benchmark::State& state, const char* body) {
  LuaState lua;
  BenchWorld world;
  for (std::uint32_t id = 0; id < 1000; ++id) {
    auto thing = std::make_unique<BenchThing>();
    thing->id = id;
    thing->serial = LuaHandle::NewSerial();
    world.things[id] = std::move(thing);
  }
  lua.NewUsertype<Vector3f>("Vector3f").Field("x", &Vector3f::x).Field("y", &Vector3f::y).Field("z", &Vector3f::z);
  // The first function turns a thing into a handle from its id and serial; the second finds the
  // thing again through the map, so scripts hold no raw pointer.
  lua.NewUsertype<BenchThing>("Thing")
      .Handles([](const BenchThing& t) { return LuaHandle{1, t.id, 0, t.serial}; },
               [&world](const LuaHandle& h) { return world.Resolve(h); })
      .Field("hp", &BenchThing::hp)
      .Field("pos", &BenchThing::pos)
      .Method("Hit", &BenchThing::Hit);
  // A missing id argument and an unknown id both give null.
  lua.SetFunction("GetThing", [&world](LuaId<std::uint32_t> id) -> BenchThing* {
    if (!id) return nullptr;
    auto it = world.things.find(*id);
    return it == world.things.end() ? nullptr : it->second.get();
  });
  lua.SetTimeBudget(0);
  // `t` and `s` are locals of this chunk that Run captures, while Run itself is global so that the
  // later chunk can call it. With the body "t.hp = i" the loop reads: for i = 1, n do t.hp = i
  // end.
  const std::string code = std::string("local t = GetThing(500)\nlocal s = 0\nfunction Run(n) for i = 1, n do ") +
                           body + " end return s end";
  if (!lua.RunString(code, "=bench").ok) {
    state.SkipWithError("script failed to load");
    return;
  }
  constexpr int kCount = 1000;
  // Each iteration runs this short chunk once, so its loading is spread over 1,000 passes of the
  // body.
  const std::string call = "Run(" + std::to_string(kCount) + ")";
  for (auto _ : state) {
    const LuaCallResult r = lua.RunString(call, "=call");
    benchmark::DoNotOptimize(r.ok);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_LuaHandleFieldRead(benchmark::State& state) { RunScript(state, "s = s + t.hp"); }
void BM_LuaHandleFieldWrite(benchmark::State& state) { RunScript(state, "t.hp = i"); }
// Two steps per pass: `t` is resolved to reach `pos`, then x is written inside the thing itself.
void BM_LuaHandleMemberWrite(benchmark::State& state) { RunScript(state, "t.pos.x = i"); }
void BM_LuaHandleMethodCall(benchmark::State& state) { RunScript(state, "t:Hit(1)"); }

}  // namespace

BENCHMARK(BM_LuaHandleFieldRead);
BENCHMARK(BM_LuaHandleFieldWrite);
BENCHMARK(BM_LuaHandleMemberWrite);
BENCHMARK(BM_LuaHandleMethodCall);
