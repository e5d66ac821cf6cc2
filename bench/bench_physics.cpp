// The physics step against its peer, Bullet: n dynamic unit boxes resting
// apart on one static floor box, one step of 1/60 s per iteration. The
// engine's box pairs come from its sort-and-sweep broad phase ("broad" 1) or
// from the brute-force sweep over every pair, its reference ("broad" 0);
// Bullet uses its dynamic bounding-volume tree broad phase.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"

namespace {

// Boxes of half size 1 on a grid with 3 units between centres.
constexpr float kSpacing = 3.0f;

int GridSide(int count) { return static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))); }

float GridPosition(int index, int side) {
  return (static_cast<float>(index) - 0.5f * static_cast<float>(side - 1)) * kSpacing;
}

class ScopedEngine {
 public:
  ScopedEngine() {
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    engine.isPlaying = true;
    engine.timer.dt = 1.0f / 60.0f;
  }
  ~ScopedEngine() {
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
  }

  void AddBox(Vector3f at, Vector3f halfSize, bool dynamic) {
    FactoryBase& factory = engine.factory;
    Entity* e = factory.CreateEntity();
    auto* t = static_cast<c_Transform*>(factory.AddComponent(e, component_type::Transform, true));
    t->mTrans = at;
    t->mScale = halfSize;
    factory.AddComponent(e, component_type::AABBCollider, true);
    if (!dynamic) return;
    auto* body = static_cast<c_Rigidbody*>(factory.AddComponent(e, component_type::Rigidbody, true));
    body->mUseGravity = true;
    body->mFuturePos = at;
  }

  Engine engine;
};

void BM_PhysicsStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int side = GridSide(count);
  ScopedEngine scoped;
  g_s_Physics->mUseBroadPhase = state.range(1) != 0;
  const float floorHalf = 0.5f * static_cast<float>(side) * kSpacing + 2.0f;
  scoped.AddBox(Vector3f{0, -1, 0}, Vector3f{floorHalf, 1, floorHalf}, false);
  for (int i = 0; i < count; ++i) {
    scoped.AddBox(Vector3f{GridPosition(i % side, side), 1, GridPosition(i / side, side)}, Vector3f{1, 1, 1}, true);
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

// The same scene in a btDiscreteDynamicsWorld with btDbvtBroadphase. The
// boxes are kept awake so that every step does the full work, as the
// engine's does (it has no sleeping bodies).
class BulletScene {
 public:
  explicit BulletScene(int count)
      : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration), unitBox(btVector3(1, 1, 1)) {
    world.setGravity(btVector3(0, -9.8f, 0));
    const int side = GridSide(count);
    const float floorHalf = 0.5f * static_cast<float>(side) * kSpacing + 2.0f;
    floorShape = std::make_unique<btBoxShape>(btVector3(floorHalf, 1, floorHalf));
    Add(floorShape.get(), btVector3(0, -1, 0), 0.0f);
    for (int i = 0; i < count; ++i) {
      Add(&unitBox, btVector3(GridPosition(i % side, side), 1, GridPosition(i / side, side)), 1.0f);
    }
  }
  ~BulletScene() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;

 private:
  void Add(btCollisionShape* shape, const btVector3& at, float mass) {
    btVector3 inertia(0, 0, 0);
    if (mass != 0.0f) shape->calculateLocalInertia(mass, inertia);
    btTransform start;
    start.setIdentity();
    start.setOrigin(at);
    states.push_back(std::make_unique<btDefaultMotionState>(start));
    btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), shape, inertia);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    if (mass != 0.0f) bodies.back()->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(bodies.back().get());
  }

  btBoxShape unitBox;
  std::unique_ptr<btBoxShape> floorShape;
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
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
