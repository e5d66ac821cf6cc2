// Spheres and capsules in the physics step, against Bullet; and the ray
// casts that gameplay runs many times a frame, against scenes of 100 to
// 5000 colliders.
//
// Step: n dynamic bodies, every other one a sphere of radius 0.5 and the
// rest capsules of half height 0.5 and radius 0.5, resting apart on one
// static floor box, one step of 1/60 s per iteration, with the sweep's
// broad phase ("broad" 1) or its brute-force reference ("broad" 0). Bullet
// steps the same scene with btSphereShape and btCapsuleShape in a
// btDiscreteDynamicsWorld (btDbvtBroadphase), the bodies kept awake as the
// engine's always are.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench/PhysicsBench.h"

namespace {

using namespace physicsbench;

constexpr float kRadius = 0.5f;
constexpr float kHalfHeight = 0.5f;

void BM_PhysicsStepRound(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int side = GridSide(count);
  PhysicsEngine scene;
  g_s_Physics->mUseBroadPhase = state.range(1) != 0;
  const float floorHalf = FloorHalf(side);
  scene.Add(component_type::AABBCollider, Vector3f{0, -1, 0}, Vector3f{floorHalf, 1, floorHalf}, false);
  for (int i = 0; i < count; ++i) {
    const float x = GridPosition(i % side, side);
    const float z = GridPosition(i / side, side);
    if (i % 2 == 0) {
      auto* sphere = static_cast<c_SphereCollider*>(
          scene.Add(component_type::SphereCollider, Vector3f{x, kRadius, z}, Vector3f{1, 1, 1}, true));
      sphere->mRadius = kRadius;
    } else {
      auto* capsule = static_cast<c_CapsuleCollider*>(scene.Add(
          component_type::CapsuleCollider, Vector3f{x, kHalfHeight + kRadius, z}, Vector3f{1, 1, 1}, true));
      capsule->mHeight = kHalfHeight;
      capsule->mRadius = kRadius;
    }
  }
  for (int i = 0; i < 10; ++i) g_s_Physics->Update();  // settle on the floor
  for (auto _ : state) {
    g_s_Physics->Update();
    benchmark::DoNotOptimize(g_s_Physics->rigidbodyManager.mDenseList.back()->mVelocity);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PhysicsStepRound)
    ->ArgsProduct({{100, 300, 1000, 3000}, {1, 0}})
    ->ArgNames({"bodies", "broad"})
    ->Unit(benchmark::kMillisecond);

class BulletRoundScene : public BulletWorld {
 public:
  explicit BulletRoundScene(int count) {
    const int side = GridSide(count);
    const float floorHalf = FloorHalf(side);
    Add(MakeShape<btBoxShape>(btVector3(floorHalf, 1, floorHalf)), btVector3(0, -1, 0), 0.0f);
    btSphereShape* sphere = MakeShape<btSphereShape>(kRadius);
    btCapsuleShape* capsule = MakeShape<btCapsuleShape>(kRadius, 2.0f * kHalfHeight);
    for (int i = 0; i < count; ++i) {
      const float x = GridPosition(i % side, side);
      const float z = GridPosition(i / side, side);
      if (i % 2 == 0) {
        Add(sphere, btVector3(x, kRadius, z), 1.0f);
      } else {
        Add(capsule, btVector3(x, kHalfHeight + kRadius, z), 1.0f);
      }
    }
  }
};

void BM_BulletStepRound(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BulletRoundScene scene(count);
  for (int i = 0; i < 10; ++i) scene.world.stepSimulation(1.0f / 60, 0);
  for (auto _ : state) {
    scene.world.stepSimulation(1.0f / 60, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BulletStepRound)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->ArgName("bodies")->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Ray casts. n static colliders of one kind scattered (seeded) through a
// room of 200 x 20 x 200 units; 1024 rays from random points in random
// directions, at most 60 units long, cycled. Reported as "krays", thousands
// of rays per second, which is rays per millisecond.

enum RayKind { kBoxRay, kTagRay, kCapsuleRay, kPlaneRay };

struct Ray {
  Vector3f origin, direction;
};

std::vector<Ray> MakeRays() {
  std::mt19937 random(99);
  std::uniform_real_distribution<float> across(-100.0f, 100.0f);
  std::uniform_real_distribution<float> up(0.0f, 20.0f);
  std::normal_distribution<float> turn(0.0f, 1.0f);
  std::vector<Ray> rays(1024);
  for (Ray& ray : rays) {
    ray.origin = Vector3f{across(random), up(random), across(random)};
    Vector3f d{turn(random), 0.3f * turn(random), turn(random)};
    ray.direction = d / d.Length();
  }
  return rays;
}

void BM_RayCast(benchmark::State& state) {
  const auto kind = static_cast<RayKind>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  PhysicsEngine scene;
  std::mt19937 random(5);
  std::uniform_real_distribution<float> across(-100.0f, 100.0f);
  std::uniform_real_distribution<float> up(0.0f, 20.0f);
  std::uniform_real_distribution<float> size(0.5f, 3.0f);
  std::uniform_real_distribution<float> angle(-60.0f, 60.0f);
  for (int i = 0; i < count; ++i) {
    const Vector3f at{across(random), up(random), across(random)};
    const float s = size(random);
    switch (kind) {
      case kBoxRay:
      case kTagRay:
        // One box in ten is tagged "Enemy" for the tag cast.
        scene.Add(component_type::AABBCollider, at, Vector3f{s, s, s}, false, i % 10 == 0 ? "Enemy" : "Wall");
        break;
      case kCapsuleRay: {
        auto* capsule = static_cast<c_CapsuleCollider*>(
            scene.Add(component_type::CapsuleCollider, at, Vector3f{1, 1, 1}, false));
        capsule->mHeight = s;
        capsule->mRadius = 0.5f * s;
        break;
      }
      case kPlaneRay:
        scene.Add(component_type::PlaneCollider, at, Vector3f{s, 1, s}, false);
        break;
    }
  }
  if (kind == kPlaneRay) {
    // Planes tilted at random, so that the rays meet them from every side.
    for (c_PlaneCollider* plane : g_s_Physics->planeColliderManager.mDenseList) {
      Entity* e = scene.engine.factory.FindEntity(plane->entityID);
      auto* t = e->GetComponent<c_Transform>();
      t->mRotation = Vector3f{angle(random), angle(random), angle(random)};
      t->Update();
    }
  }
  g_s_Physics->BindComponents();
  g_s_Physics->UpdateColliders();
  const std::vector<Ray> rays = MakeRays();
  const std::string tag = "Enemy";
  size_t next = 0;
  int hits = 0;
  for (auto _ : state) {
    const Ray& ray = rays[next];
    next = (next + 1) & 1023u;
    switch (kind) {
      case kBoxRay:
        hits += g_s_Physics->RayCastNearestAABB(ray.origin, ray.direction, 60.0f) != nullptr;
        break;
      case kTagRay:
        hits += g_s_Physics->RayHitsTag(ray.origin, ray.direction, tag, 60.0f);
        break;
      case kCapsuleRay:
        hits += g_s_Physics->RayCastNearestCapsule(ray.origin, ray.direction, nullptr, 60.0f) != nullptr;
        break;
      case kPlaneRay:
        hits += g_s_Physics->RayCastNearestPlane(ray.origin, ray.direction, 60.0f) != nullptr;
        break;
    }
  }
  benchmark::DoNotOptimize(hits);
  static const char* const kNames[] = {"box", "tag", "capsule", "plane"};
  state.SetLabel(kNames[kind]);
  // Thousands of rays per second: rays per millisecond.
  state.counters["krays"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayCast)
    ->ArgsProduct({{kBoxRay, kTagRay, kCapsuleRay, kPlaneRay}, {100, 1000, 5000, 20000}})
    ->ArgNames({"kind", "colliders"});

}  // namespace
