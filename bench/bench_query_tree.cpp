// The queries' bounding-volume tree (DynamicBoxTree) against Box2D 2.4's
// b2DynamicTree on the same boxes: building by insertion in grid order (the
// worst order for a tree without rotations) and box queries. Box2D's tree
// is two-dimensional and fattens every box by its margin; ours keeps boxes
// exact in three dimensions. Each size reports ours / Box2D ("x_box2d")
// timed in the same run, and both trees' heights.
//
// And the physics step of 8,001 static boxes with 1,999 moving spheres
// among them, its box-sphere pairs through the tree ("broad" 1) or brute
// force ("broad" 0), reported against the brute force ("x_brute").
#include <benchmark/benchmark.h>

#include <box2d/b2_dynamic_tree.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Math/DynamicBoxTree.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "bench/PeerTiming.h"
#include "bench/PhysicsBench.h"

namespace {

using Tree = DynamicBoxTree<float>;

// n boxes of 0.8 x 0.8 on a grid of cells 1 apart, in row order.
std::vector<Tree::Box> GridBoxes(int n) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  std::vector<Tree::Box> boxes;
  for (int i = 0; i < n; ++i) {
    const float x = static_cast<float>(i % side), z = static_cast<float>(i / side);
    boxes.push_back(Tree::Box{{x, 0.0f, z}, {x + 0.8f, 1.0f, z + 0.8f}});
  }
  return boxes;
}

b2AABB ToB2(const Tree::Box& b) {
  b2AABB a;
  a.lowerBound.Set(b.lo[0], b.lo[2]);
  a.upperBound.Set(b.hi[0], b.hi[2]);
  return a;
}

void BuildOurs(Tree& tree, const std::vector<Tree::Box>& boxes) {
  tree.Clear();
  for (size_t i = 0; i < boxes.size(); ++i) tree.Insert(boxes[i], static_cast<uint32_t>(i));
}

void BuildBox2d(b2DynamicTree& tree, std::vector<int32>& proxies, const std::vector<Tree::Box>& boxes) {
  for (int32 p : proxies) tree.DestroyProxy(p);
  proxies.clear();
  for (const Tree::Box& b : boxes) proxies.push_back(tree.CreateProxy(ToB2(b), nullptr));
}

void BM_QueryTreeBuild(benchmark::State& state) {
  const std::vector<Tree::Box> boxes = GridBoxes(static_cast<int>(state.range(0)));
  Tree tree;
  for (auto _ : state) {
    BuildOurs(tree, boxes);
    benchmark::DoNotOptimize(tree.Height());
  }
  b2DynamicTree peer;
  std::vector<int32> proxies;
  const double ours = bench::MedianSeconds(7, [&] { BuildOurs(tree, boxes); });
  const double box2d = bench::MedianSeconds(7, [&] { BuildBox2d(peer, proxies, boxes); });
  bench::ReportRatio(state, "x_box2d", ours, box2d);
  state.counters["height"] = tree.Height();
  state.counters["box2d_height"] = peer.GetHeight();
}
BENCHMARK(BM_QueryTreeBuild)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

struct CountHits {
  bool QueryCallback(int32) {
    ++hits;
    return true;
  }
  int hits = 0;
};

void BM_QueryTreeQuery(benchmark::State& state) {
  const std::vector<Tree::Box> boxes = GridBoxes(static_cast<int>(state.range(0)));
  const float side = std::ceil(std::sqrt(static_cast<float>(boxes.size())));
  Tree tree;
  BuildOurs(tree, boxes);
  b2DynamicTree peer;
  std::vector<int32> proxies;
  BuildBox2d(peer, proxies, boxes);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> at(0.0f, side);
  std::vector<Tree::Box> probes;
  for (int i = 0; i < 1024; ++i) {
    const float x = at(rng), z = at(rng);
    probes.push_back(Tree::Box{{x, 0.2f, z}, {x + 2.0f, 0.4f, z + 2.0f}});
  }
  auto ours = [&] {
    int hits = 0;
    for (const Tree::Box& q : probes) {
      tree.Query(
          [&](const Tree::Box& n) {
            return n.lo[0] <= q.hi[0] && q.lo[0] <= n.hi[0] && n.lo[1] <= q.hi[1] && q.lo[1] <= n.hi[1] &&
                   n.lo[2] <= q.hi[2] && q.lo[2] <= n.hi[2];
          },
          [&](uint32_t) {
            ++hits;
            return true;
          });
    }
    return hits;
  };
  auto box2d = [&] {
    CountHits counter;
    for (const Tree::Box& q : probes) peer.Query(&counter, ToB2(q));
    return counter.hits;
  };
  for (auto _ : state) benchmark::DoNotOptimize(ours());
  bench::ReportRatio(state, "x_box2d", bench::MedianSeconds(9, ours), bench::MedianSeconds(9, box2d));
  state.counters["hits_per_query"] = ours() / 1024.0;
  state.counters["box2d_hits_per_query"] = box2d() / 1024.0;
}
BENCHMARK(BM_QueryTreeQuery)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PhysicsStepBoxesAndSpheres(benchmark::State& state) {
  using namespace physicsbench;
  const bool broad = state.range(0) != 0;
  PhysicsEngine scene;
  std::mt19937 rng(8);
  std::uniform_real_distribution<float> across(-60.0f, 60.0f), up(1.0f, 10.0f);
  scene.Add(component_type::AABBCollider, Vector3f{0, -1, 0}, Vector3f{70, 1, 70}, false);
  for (int i = 0; i < 8000; ++i)
    scene.Add(component_type::AABBCollider, Vector3f{across(rng), up(rng), across(rng)}, Vector3f{0.5f, 0.5f, 0.5f},
              false);
  for (int i = 0; i < 1999; ++i) {
    auto* s = static_cast<c_SphereCollider*>(scene.Add(
        component_type::SphereCollider, Vector3f{across(rng), up(rng), across(rng)}, Vector3f{1, 1, 1}, true));
    s->mRadius = 0.4f;
  }
  for (int i = 0; i < 3; ++i) g_s_Physics->Update();
  auto step = [&](bool b) {
    g_s_Physics->mUseBroadPhase = b;
    g_s_Physics->Update();
  };
  for (auto _ : state) step(broad);
  const double withTree = bench::MedianSeconds(3, [&] { step(true); });
  const double brute = bench::MedianSeconds(3, [&] { step(false); });
  bench::ReportRatio(state, "x_brute", broad ? withTree : brute, brute);
}
BENCHMARK(BM_PhysicsStepBoxesAndSpheres)->Arg(1)->Arg(0)->ArgName("broad")->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// The box queries through the query tree against the walk of the whole list
// (s_Physics::mUseQueryTree false), in one run on the same scene and rays:
// n boxes of 0.5 to 3 units in a room of 200 x 20 x 200 (one in ten tagged
// "Enemy", the others "Wall", one in four with a graphics component), 256
// rays at most 60 units long from random points in random directions.
// "moving" 1 moves one box before every query (by its transform and the
// colliders' update, so the tree takes it out and puts it in again); 0
// leaves the scene still, as between two physics steps. "x_scan" is the
// tree's time over the walk's.
enum QueryKind { kNearest, kTag, kCamera };

void BM_BoxQueries(benchmark::State& state) {
  using namespace physicsbench;
  const auto kind = static_cast<QueryKind>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  const bool moving = state.range(2) != 0;
  PhysicsEngine scene;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> across(-100.0f, 100.0f), up(0.0f, 20.0f), size(0.5f, 3.0f);
  std::vector<std::pair<c_Transform*, c_Collider*>> boxes;
  for (int i = 0; i < count; ++i) {
    const float s = size(rng);
    c_Collider* c = scene.Add(component_type::AABBCollider, Vector3f{across(rng), up(rng), across(rng)},
                              Vector3f{s, s, s}, false, i % 10 == 0 ? "Enemy" : "Wall");
    Entity* e = scene.engine.factory.FindEntity(c->entityID);
    boxes.emplace_back(e->GetComponent<c_Transform>(), c);
    if (i % 4 == 0) scene.engine.factory.AddComponent(e, component_type::Graphics, true);
  }
  g_s_Physics->BindComponents();
  g_s_Physics->UpdateColliders();
  std::vector<std::pair<Vector3f, Vector3f>> rays;
  std::normal_distribution<float> turn(0.0f, 1.0f);
  for (int i = 0; i < 256; ++i) {
    const Vector3f d{turn(rng), 0.3f * turn(rng), turn(rng)};
    rays.emplace_back(Vector3f{across(rng), up(rng), across(rng)}, d / d.Length());
  }
  const std::string tag = "Enemy";
  size_t mover = 0;
  auto run = [&](bool tree) {
    g_s_Physics->mUseQueryTree = tree;
    int hits = 0;
    for (const auto& [origin, direction] : rays) {
      if (moving) {
        auto [transform, collider] = boxes[mover];
        mover = (mover + 7919) % boxes.size();
        transform->mTrans = Vector3f{across(rng), up(rng), across(rng)};
        collider->Update();
      }
      switch (kind) {
        case kNearest:
          hits += g_s_Physics->RayCastNearestAABB(origin, direction, 60.0f) != nullptr;
          break;
        case kTag:
          hits += g_s_Physics->RayHitsTag(origin, direction, tag, 60.0f);
          break;
        case kCamera:
          hits += g_s_Physics->CameraOcclusionRayCast(origin, direction, 60.0f) > 0.0f;
          break;
      }
    }
    return hits;
  };
  for (auto _ : state) benchmark::DoNotOptimize(run(true));
  const double tree = bench::MedianSeconds(7, [&] { benchmark::DoNotOptimize(run(true)); });
  const double scan = bench::MedianSeconds(7, [&] { benchmark::DoNotOptimize(run(false)); });
  bench::ReportRatio(state, "x_scan", tree, scan);
  state.counters["us_per_ray"] = tree / 256.0 * 1e6;
  state.counters["scan_us_per_ray"] = scan / 256.0 * 1e6;
  if (!moving) state.counters["same_hits"] = run(true) == run(false) ? 1 : 0;
  state.counters["height"] = g_s_Physics->mBoxQueries.tree().Height();
  static const char* const kNames[] = {"nearest", "tag", "camera"};
  state.SetLabel(kNames[kind]);
}
BENCHMARK(BM_BoxQueries)
    ->ArgsProduct({{kNearest, kTag, kCamera}, {1000, 5000, 20000}, {0, 1}})
    ->ArgNames({"kind", "colliders", "moving"})
    ->Unit(benchmark::kMicrosecond);
