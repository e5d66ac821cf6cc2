// The enemies' senses.
// - BM_GuardsDetecting: one frame of the detection checker for 100 guards
//   spread around the player in a level of 300 boxes (walls, cover and
//   others), the player running so that hearing is tested too. Most guards
//   are out of range, out of the cone or too high, and stop before any ray.
#include <benchmark/benchmark.h>

#include "Engine/Core/Entity.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "bench/PhysicsBench.h"

namespace {

c_Logic* AddLogic(FactoryBase& factory, Entity* e, LOGIC_TYPES type) {
  auto* c = static_cast<c_Logic*>(factory.AddComponent(e, component_type::Logic, true));
  c->type = static_cast<int32_t>(type);
  return c;
}

Entity* Placed(FactoryBase& factory, const Vector3f& at, float yaw, const std::string& tag) {
  Entity* e = factory.CreateEntity();
  e->mTag = tag;
  e->mName = tag;
  auto* t = static_cast<c_Transform*>(factory.AddComponent(e, component_type::Transform, true));
  t->mTrans = at;
  t->mRotation.y = yaw;
  t->mScale = Vector3f{1, 1, 1};
  t->Update();
  return e;
}

void BM_GuardsDetecting(benchmark::State& state) {
  physicsbench::PhysicsEngine scene;
  FactoryBase& factory = scene.engine.factory;
  const char* tags[] = {"Wall", "Object", "Crate"};
  const int side = physicsbench::GridSide(300);
  for (int i = 0; i < 300; ++i) {
    const Vector3f at{physicsbench::GridPosition(i % side, side) * 2.0f, 1.0f,
                      physicsbench::GridPosition(i / side, side) * 2.0f};
    scene.Add(component_type::AABBCollider, at, Vector3f{0.5f, 1.0f, 0.5f}, false, tags[i % 3]);
  }
  Entity* player = Placed(factory, Vector3f{0.3f, 1.0f, 0.3f}, 0.0f, "Player");
  AddLogic(factory, player, LOGIC_TYPES::PLAYER)->mRunning = true;
  g_s_Logic->mPlayerEntity = player;
  std::vector<c_Logic*> guards;
  for (int i = 0; i < 100; ++i) {
    const float angle = static_cast<float>(i) * 0.7f;
    const float radius = 5.0f + static_cast<float>(i % 10) * 6.0f;
    const Vector3f at{radius * std::sin(angle), (i % 7 == 0) ? 8.0f : 1.0f, radius * std::cos(angle)};
    c_Logic* guard = AddLogic(factory, Placed(factory, at, static_cast<float>(i * 37 % 360), "Enemy"),
                              LOGIC_TYPES::ENEMY);
    guard->mViewAngle = 50.0f;
    guard->mViewDistance = 30.0f;
    guards.push_back(guard);
  }
  g_s_Physics->UpdateColliders();
  for (auto _ : state) {
    int full = 0;
    for (c_Logic* guard : guards) full += guard->DetectPlayer();
    benchmark::DoNotOptimize(full);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(guards.size()));
}
BENCHMARK(BM_GuardsDetecting);

}  // namespace
