#include <benchmark/benchmark.h>

#include "Engine/Core/Engine.h"
#include "Engine/Core/MainLoop.h"

namespace {
class EmptySystem : public SystemBase {
 public:
  std::string GetName() override { return "Empty"; }
};
}  // namespace

// One frame of the main loop over eleven systems that do nothing: the cost of
// the timed broadcast and the frame bookkeeping alone.
static void BM_EmptyFrame(benchmark::State& state) {
  Engine engine;
  for (int id = 0; id <= 10; ++id) engine.systemManager.AddSystem(id, new EmptySystem());
  FrameHooks hooks;
  for (auto _ : state) {
    RunFrame(engine, hooks);
    benchmark::DoNotOptimize(engine.timer.dt);
  }
  engine.systemManager.Shutdown();
}
BENCHMARK(BM_EmptyFrame);
