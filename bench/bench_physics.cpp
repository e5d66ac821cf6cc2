// The physics step against its peer, Bullet: n dynamic unit boxes resting
// apart on one static floor box, one step of 1/60 s per iteration. The
// engine's box pairs come from its sort-and-sweep broad phase ("broad" 1) or
// from the brute-force sweep over every pair, its reference ("broad" 0);
// Bullet uses its dynamic bounding-volume tree broad phase.
#include <benchmark/benchmark.h>

#include "bench/PhysicsBench.h"

namespace {

using namespace physicsbench;

void BM_PhysicsStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int side = GridSide(count);
  PhysicsEngine scene;
  g_s_Physics->mUseBroadPhase = state.range(1) != 0;
  const float floorHalf = FloorHalf(side);
  scene.Add(component_type::AABBCollider, Vector3f{0, -1, 0}, Vector3f{floorHalf, 1, floorHalf}, false);
  for (int i = 0; i < count; ++i) {
    scene.Add(component_type::AABBCollider, Vector3f{GridPosition(i % side, side), 1, GridPosition(i / side, side)},
              Vector3f{1, 1, 1}, true);
  }
  for (int i = 0; i < 10; ++i) g_s_Physics->Update();  // settle on the floor
  for (auto _ : state) {
    g_s_Physics->Update();
    benchmark::DoNotOptimize(g_s_Physics->rigidbodyManager.mDenseList.back()->mVelocity);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PhysicsStep)
    ->ArgsProduct({{100, 300, 1000, 3000}, {1, 0}})
    ->ArgNames({"boxes", "broad"})
    ->Unit(benchmark::kMillisecond);

// The same scene in Bullet.
class BulletScene : public BulletWorld {
 public:
  explicit BulletScene(int count) {
    const int side = GridSide(count);
    const float floorHalf = FloorHalf(side);
    Add(MakeShape<btBoxShape>(btVector3(floorHalf, 1, floorHalf)), btVector3(0, -1, 0), 0.0f);
    btBoxShape* unitBox = MakeShape<btBoxShape>(btVector3(1, 1, 1));
    for (int i = 0; i < count; ++i) {
      Add(unitBox, btVector3(GridPosition(i % side, side), 1, GridPosition(i / side, side)), 1.0f);
    }
  }
};

void BM_BulletStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BulletScene scene(count);
  for (int i = 0; i < 10; ++i) scene.world.stepSimulation(1.0f / 60, 0);
  for (auto _ : state) {
    scene.world.stepSimulation(1.0f / 60, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BulletStep)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->ArgName("boxes")->Unit(benchmark::kMillisecond);

}  // namespace
