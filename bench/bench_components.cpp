#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/s_Transform.h"

namespace {

// An engine with its systems created and initialised (no window).
class ScopedEngine {
 public:
  ScopedEngine() {
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
  }
  ~ScopedEngine() {
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
  }
  Engine engine;
};

}  // namespace

// s_Transform::Update over 10,000 transforms; with parents, every other
// transform names the one before it as its parent.
static void BM_TransformUpdate(benchmark::State& state) {
  const bool withParents = state.range(0) != 0;
  ScopedEngine scoped;
  FactoryBase& factory = scoped.engine.factory;
  Entity* e = factory.CreateEntity();
  c_Transform* previous = nullptr;
  for (int i = 0; i < 10000; ++i) {
    auto* t = static_cast<c_Transform*>(factory.AddComponent(e, component_type::Transform, true));
    t->mTrans = Vector3f{static_cast<float>(i), 1, 2};
    t->mRotation = Vector3f{10, static_cast<float>(i % 360), 30};
    if (withParents && (i % 2) == 1) t->mParent = previous;
    previous = t;
  }
  for (auto _ : state) {
    g_s_Transform->Update();
    benchmark::DoNotOptimize(g_s_Transform->transformManager.mDenseList.back()->mWorldMatrix);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  factory.mEntities.clear();
}
BENCHMARK(BM_TransformUpdate)->Arg(0)->Arg(1)->ArgName("parents");

namespace {
class Plain : public ComponentOf<Plain> {
 public:
  ComponentType GetType() const override { return 42; }
};
}  // namespace

// Create a few thousand components, then remove them all in a shuffled
// order.
static void BM_ManagerCreateRemove(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ComponentManager<Plain> m;
  m.mManagerId = 42;
  m.ResetHandle();
  std::vector<BaseHandle> handles;
  std::mt19937 rng(3);
  for (auto _ : state) {
    handles.clear();
    for (int i = 0; i < n; ++i) handles.push_back(m.Create(1, false, true)->id);
    std::shuffle(handles.begin(), handles.end(), rng);
    for (const BaseHandle& h : handles) m.Remove(h);
    m.Clear();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ManagerCreateRemove)->Arg(1000)->Arg(4000);

// Handle lookups over a few thousand filed components.
static void BM_ManagerGet(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ComponentManager<Plain> m;
  m.mManagerId = 42;
  m.ResetHandle();
  for (int i = 0; i < n; ++i) m.Create(1, false, true);
  std::vector<uint32_t> ids(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ids[static_cast<size_t>(i)] = static_cast<uint32_t>(i);
  std::shuffle(ids.begin(), ids.end(), std::mt19937(5));
  for (auto _ : state) {
    for (uint32_t id : ids) benchmark::DoNotOptimize(m.Get(BaseHandle{42, id, true}));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ManagerGet)->Arg(1000)->Arg(4000);

// One end-of-frame destruction of 1,000 entities (a transform and a box
// collider each) in a scene of 2,000.
static void BM_DestroyEntities(benchmark::State& state) {
  ScopedEngine scoped;
  FactoryBase& factory = scoped.engine.factory;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Entity*> doomed;
    for (int i = 0; i < 2000; ++i) {
      Entity* e = factory.CreateEntity();
      factory.AddComponent(e, component_type::Transform, true);
      factory.AddComponent(e, component_type::AABBCollider, true);
      if (i % 2 == 0) doomed.push_back(e);
    }
    for (Entity* e : doomed) factory.QueueEntityDestroy(e->mID, e);
    state.ResumeTiming();
    factory.Update();
    state.PauseTiming();
    factory.mEntities.clear();
    factory.ClearAllManagers();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DestroyEntities)->Unit(benchmark::kMillisecond);

namespace {

// n entities with a transform, a box collider and a rigid body each (so
// that every destroy hook has links to undo), made in a fresh engine.
void MakeLevel(FactoryBase& factory, int n) {
  for (int i = 0; i < n; ++i) {
    Entity* e = factory.CreateEntity();
    factory.AddComponent(e, component_type::Transform, true);
    factory.AddComponent(e, component_type::AABBCollider, true);
    factory.AddComponent(e, component_type::Rigidbody, true);
  }
  if (g_s_Physics) g_s_Physics->BindComponents();
}

// Destroys every entity of the level at the end of a frame; answers the
// seconds the destruction took.
double ClearLevel(int n) {
  ScopedEngine scoped;
  FactoryBase& factory = scoped.engine.factory;
  MakeLevel(factory, n);
  for (auto& [id, entity] : factory.mEntities) factory.QueueEntityDestroy(id, &entity);
  const auto t0 = std::chrono::steady_clock::now();
  factory.Update();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

// Clearing a level of n entities: every entity destroyed at the end of one
// frame. "x_linear" is the time per entity against the time per entity of
// a 1,000-entity level, measured in the same run: 1 when the clear grows
// linearly.
static void BM_LevelClear(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double seconds = 0;
  for (auto _ : state) {
    seconds = ClearLevel(n);
    state.SetIterationTime(seconds);
  }
  std::vector<double> small;
  for (int i = 0; i < 5; ++i) small.push_back(ClearLevel(1000));
  std::sort(small.begin(), small.end());
  state.counters["x_linear"] = (seconds / n) / (small[2] / 1000.0);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LevelClear)->Arg(1000)->Arg(10000)->Arg(50000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
