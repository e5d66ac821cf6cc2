// The shipped levels: reading the heaviest one (the largest file) as a scene
// change does, and one whole frame of it in play with every enemy (guard,
// patrol, worker, the boss and its weapons) running its machine.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Engine/Core/Engine.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Serialization/Serializer.h"
#include "GlBenchEngine.h"

namespace {

// The level of the level list with the largest file (in the source folder).
std::string HeaviestLevel() {
  std::string heaviest;
  std::uintmax_t largest = 0;
  for (const char* name : {"Level1Complete.txt.txt", "Level2Complete.txt.txt", "Level3.txt.txt", "BossLevel.txt"}) {
    const std::filesystem::path path = std::filesystem::path(VELITH_SOURCE_DIR) / "Assets/Serialization" / name;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > largest) {
      largest = size;
      heaviest = name;
    }
  }
  return heaviest;
}

// The enemies of the scene (guards, patrols, workers, the boss and its
// weapons and pillars) whose machine has a current state; `all` counts them
// all.
int RunningEnemies(Engine& engine, int& all) {
  int running = 0;
  all = 0;
  for (auto& [id, entity] : engine.factory.mEntities) {
    (void)id;
    const c_Logic* logic = entity.GetComponent<c_Logic>();
    if (!logic) continue;
    switch (static_cast<LOGIC_TYPES>(logic->type)) {
      case LOGIC_TYPES::ENEMY:
      case LOGIC_TYPES::PATROL:
      case LOGIC_TYPES::WORKER:
      case LOGIC_TYPES::BOSS:
      case LOGIC_TYPES::BOSSSHIELD:
      case LOGIC_TYPES::BOSSMISSILE:
      case LOGIC_TYPES::BOSSROLLINGBOMB:
      case LOGIC_TYPES::BOSSPILLARS:
        break;
      default:
        continue;
    }
    ++all;
    if (logic->mStateMachine && logic->mStateMachine->mCurrentState) ++running;
  }
  return running;
}

}  // namespace

static void BM_LoadHeaviestLevel(benchmark::State& state) {
  GlBenchEngine bench;
  if (!bench.started) {
    state.SkipWithError(bench.error.c_str());
    return;
  }
  const std::string level = HeaviestLevel();
  if (level.empty()) {
    state.SkipWithError("no level file");
    return;
  }
  state.SetLabel(level);
  bench.engine.mCurrentScene = level;
  for (auto _ : state) {
    Serializer::LoadScene(level, true);
    bench.engine.systemManager.PostSceneLoad();
    bench.engine.systemManager.OnSceneStart();
    benchmark::DoNotOptimize(bench.engine.factory.mEntities.size());
  }
}
BENCHMARK(BM_LoadHeaviestLevel)->Unit(benchmark::kMillisecond);

static void BM_HeaviestLevelPlayFrame(benchmark::State& state) {
  GlBenchEngine bench;
  if (!bench.started) {
    state.SkipWithError(bench.error.c_str());
    return;
  }
  const std::string level = HeaviestLevel();
  state.SetLabel(level);
  Engine& engine = bench.engine;
  engine.mCurrentScene = level;
  Serializer::LoadScene(level, true);
  engine.systemManager.PostSceneLoad();
  engine.systemManager.OnSceneStart();
  engine.isPlaying = true;
  FrameHooks hooks;
  hooks.editorFrame = [] {};
  hooks.sceneChanged = [] {};
  hooks.swapBuffers = [&bench] { bench.window.Swap(); };
  // A few frames bring every machine out of its start state.
  for (int i = 0; i < 10; ++i) RunFrame(engine, hooks);
  int all = 0;
  if (RunningEnemies(engine, all) != all || all == 0) {
    state.SkipWithError("not every enemy runs its machine");
    return;
  }
  for (auto _ : state) RunFrame(engine, hooks);
  state.counters["enemies"] = all;
}
BENCHMARK(BM_HeaviestLevelPlayFrame)->Unit(benchmark::kMillisecond);
