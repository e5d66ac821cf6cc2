#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Logic/LogicKinds.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/c_AABBCollider.h"

namespace {

// One light state class for every state type, so that every machine runs.
class BenchState : public StateOf<BenchState> {
 public:
  using StateOf::StateOf;
  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }
  void Update(float dt) override { mTime += dt; }
  float mTime = 0;
};
template <int V>
LogicState* MakeBench(c_Logic* owner) {
  return new BenchState(owner);
}
template <int... V>
constexpr StateKind kBenchStates[] = {{static_cast<STATE_TYPE>(V), &MakeBench<V>}...};
constexpr auto& kAll = kBenchStates<1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                    24, 25, 26, 27, 28, 29, 30, 31>;

// An engine started in the repository folder (so it reads the shipped
// templates) with `count` logic components of every type in turn.
class LogicEngine {
 public:
  explicit LogicEngine(int count) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(VELITH_SOURCE_DIR);
    SetKindsForTesting(kAll, {});
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    std::filesystem::current_path(previous);
    engine.isPlaying = true;
    engine.timer.dt = 1.0f / 60.0f;
    Add(count);
  }
  ~LogicEngine() {
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
    SetKindsForTesting({}, {});
  }
  void Add(int count) {
    for (int i = 0; i < count; ++i) {
      Entity* e = engine.factory.CreateEntity();
      auto* c = static_cast<c_Logic*>(engine.factory.AddComponent(e, component_type::Logic, true));
      c->type = i % 20;
    }
  }
  Engine engine;
};

}  // namespace

// Building 1,000 machines from the shipped templates (one scene start).
static void BM_LogicBuildMachines(benchmark::State& state) {
  LogicEngine scoped(1000);
  for (auto _ : state) {
    g_s_Logic->OnSceneStart();
    benchmark::DoNotOptimize(g_s_Logic->mStateMachines.back());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LogicBuildMachines)->Unit(benchmark::kMicrosecond);

// One logic frame over 1,000 built machines with the level checks: an end
// trigger (a box trigger), the player, the music source and a boss, so that
// the finds, the boss check and the exit check run in every frame.
static void BM_LogicFrame(benchmark::State& state) {
  LogicEngine scoped(1000);
  FactoryBase& factory = scoped.engine.factory;
  const char* tags[] = {"EndTrigger", "Player", "BGMSource", "Boss"};
  Entity* tagged[4] = {};
  for (size_t i = 0; i < 4; ++i) {
    tagged[i] = factory.FindEntity(g_s_Logic->logicManager.mDenseList[i]->entityID);
    tagged[i]->mTag = tags[i];
  }
  auto* trigger = static_cast<c_AABBCollider*>(factory.AddComponent(tagged[0], component_type::AABBCollider, true));
  trigger->isTrigger = true;
  g_s_Logic->OnSceneStart();
  g_s_Logic->mBossEntity = tagged[3];
  for (auto _ : state) g_s_Logic->Update();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LogicFrame)->Unit(benchmark::kMicrosecond);

// Destroying 1,000 logic components after twenty scene starts have grown
// the machine list to 20,000 entries past the templates.
static void BM_LogicTeardownAfterReloads(benchmark::State& state) {
  LogicEngine scoped(0);
  for (auto _ : state) {
    state.PauseTiming();
    scoped.engine.factory.mEntities.clear();
    scoped.Add(1000);
    for (int i = 0; i < 20; ++i) g_s_Logic->OnSceneStart();
    state.ResumeTiming();
    scoped.engine.factory.ClearAllManagers();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LogicTeardownAfterReloads)->Unit(benchmark::kMicrosecond);
