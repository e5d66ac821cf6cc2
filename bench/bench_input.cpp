#include <benchmark/benchmark.h>

#include "Engine/Core/Engine.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/s_Logic.h"
#include "Platform/Gamepad.h"
#include "Platform/VirtualKeyState.h"
#include "bench/AllocationCounter.h"

namespace {
// A pad held in one position that keeps no record of what it receives.
class HeldPad : public GamepadBackend {
 public:
  GamepadState state;
  bool GetState(unsigned index, GamepadState& out) override {
    if (index != 0) return false;
    out = state;
    return true;
  }
  bool SetVibration(unsigned, uint16_t, uint16_t) override { return true; }
};
}  // namespace

// One input frame with the pad in use (triggers, A, both sticks), a player
// and 16 input components each receiving four codes per frame.
// allocs/op is the heap allocations per frame once warm (expected 0).
static void BM_InputFrame(benchmark::State& state) {
  Engine engine;
  g_Engine = &engine;
  HeldPad pad;
  pad.state.Gamepad = GamepadButtons{gamepad_button::A | gamepad_button::X, 200, 200, 25000, -25000, 12000, 9000};
  GamepadBackend* previous = SetGamepadBackend(&pad);
  engine.systemManager.CreateSystems(nullptr, engine.factory);
  engine.systemManager.Init();
  engine.factory.Init();
  g_s_Input->OnSceneStart();
  for (int i = 0; i < 16; ++i) {
    Entity* e = engine.factory.CreateEntity();
    engine.factory.AddComponent(e, component_type::Logic, true);
    engine.factory.AddComponent(e, component_type::Input, true);
    if (i == 0) {
      e->mName = "Player";
      g_s_Logic->mPlayerEntity = e;
    }
  }
  g_VirtualKeyState.Set('W', VirtualKeyState::kDown);
  auto frame = [] {
    for (unsigned code : {87u, 1u, 69u, 2u}) g_s_Input->QueueInputKey(code);
    g_s_Input->Update();
  };
  for (int i = 0; i < 4; ++i) frame();  // warm
  const uint64_t before = BenchAllocationCount();
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(g_s_Input->IsKeyDown(1000));
  }
  state.counters["allocs/op"] =
      benchmark::Counter(double(BenchAllocationCount() - before), benchmark::Counter::kAvgIterations);
  engine.factory.ClearAllManagers();
  engine.factory.Shutdown();
  engine.systemManager.Shutdown();
  SetGamepadBackend(previous);
  g_VirtualKeyState.Clear();
  g_Engine = nullptr;
}
BENCHMARK(BM_InputFrame);
