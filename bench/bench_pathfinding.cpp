// Navigation for guards: rebuilding a mesh for an agent against the number
// of boxes in its rectangle (a box moves between rebuilds, so each one
// builds; and unchanged, so the build is kept), repeated rebuilds of one
// mesh, searches against the mesh's vertex count (beside the search that
// scans its open list, timed in the same run: "x_scan"), and one frame of
// ten or fifty guards that all need a new path at once, against the 1/60 s
// of a frame ("x_frame"); and one request of a guard's path node (its
// mesh rebuilt, a box moved so that it builds anew, then the search).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/EnemyStates/PathfindingNode.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/c_Pathfinding.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/Transform/s_Transform.h"
#include "PeerTiming.h"
#include "tests/navigation/ReferenceSearch.h"

namespace {

// Box centres 4 apart; boxes of half size 1 grown by a clearance of 0.5
// leave a gap of 1 between outlines.
constexpr float kSpacing = 4.0f;

int GridSide(int count) { return static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))); }

class NavLevel {
 public:
  // A floor with `boxes` obstacles on a grid; with `overlapping`, every
  // fifth box is widened to reach into its neighbour, so their outlines
  // merge.
  NavLevel(int boxes, bool overlapping) {
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();

    side = GridSide(boxes);
    half = 0.5f * kSpacing * static_cast<float>(side) + 2.0f;
    Box("Floor", {0, -0.1f, 0}, {half, 0.1f, half});
    for (int i = 0; i < boxes; ++i) {
      const Vector3f at(Cell(i % side), 1.0f, Cell(i / side));
      const bool wide = overlapping && i % 5 == 0;
      Box("", at, {wide ? 2.5f : 1.0f, 1.0f, 1.0f});
    }
    const int id = g_s_Logic->CreateNavMesh();
    mesh = g_s_Logic->mNavMeshes[static_cast<size_t>(id)];
    const float r = half + 2.0f;
    mesh->InputPoints = {{-r, 0, r}, {-r, 0, -r}, {r, 0, -r}, {r, 0, r}};
  }
  ~NavLevel() {
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
  }

  // Centre of grid cell i along one axis.
  float Cell(int i) const { return (static_cast<float>(i) - 0.5f * static_cast<float>(side - 1)) * kSpacing; }
  // The gap between cells i and i + 1, where the mesh has triangles.
  float Gap(int i) const { return Cell(i) + 0.5f * kSpacing; }

  c_Pathfinding* Guard(Vector3f at) {
    Entity* e = engine.factory.CreateEntity();
    e->mTag = "Enemy";
    static_cast<c_Transform*>(engine.factory.AddComponent(e, component_type::Transform, true))->mTrans = at;
    static_cast<c_CapsuleCollider*>(engine.factory.AddComponent(e, component_type::CapsuleCollider, true))
        ->mRadius = 0.5f;
    return static_cast<c_Pathfinding*>(engine.factory.AddComponent(e, component_type::Pathfinding, true));
  }

  size_t VertexCount() const {
    size_t n = 0;
    for (const auto& level : mesh->graph.levels) n += level.second.size();
    return n;
  }

  Engine engine;
  NavMesh* mesh = nullptr;
  int side = 1;
  float half = 0;

 private:
  void Box(const std::string& tag, Vector3f at, Vector3f extents) {
    Entity* e = engine.factory.CreateEntity();
    e->mTag = tag;
    auto* t = static_cast<c_Transform*>(engine.factory.AddComponent(e, component_type::Transform, true));
    t->mTrans = at;
    t->mScale = extents;
    engine.factory.AddComponent(e, component_type::Graphics, true);
    static_cast<c_AABBCollider*>(engine.factory.AddComponent(e, component_type::AABBCollider, true))->mExtents =
        extents;
  }
};

constexpr double kFrameSeconds = 1.0 / 60.0;

// One rebuild for a guard, in the guards' order (triangles emptied first).
// With range(1) set, the last box moves by a little between rebuilds, so
// that each one builds anew.
void BM_NavMeshRebuildForAgent(benchmark::State& state) {
  NavLevel level(static_cast<int>(state.range(0)), true);
  // The last box made (before the guard).
  c_Transform* moving = g_s_Transform->transformManager.mDenseList.back();
  c_Pathfinding* guard = level.Guard({level.Gap(0), 1, level.Gap(0)});
  const bool change = state.range(1) != 0;
  float step = 0.001f;
  auto rebuild = [&] {
    if (change && moving) {
      moving->mTrans.x += step;
      step = -step;
    }
    level.mesh->graph.ClearTriangles();
    guard->RebuildNavMeshForAgent();
  };
  for (auto _ : state) {
    rebuild();
    benchmark::DoNotOptimize(level.mesh->graph.triangles.data());
  }
  bench::ReportRatio(state, "x_frame", bench::MedianSeconds(9, rebuild), kFrameSeconds);
  state.counters["vertices"] = static_cast<double>(level.VertexCount());
  state.counters["triangles"] = static_cast<double>(level.mesh->graph.triangles.size());
  state.counters["outlines"] = static_cast<double>(level.mesh->graph.outlines.size());
}
BENCHMARK(BM_NavMeshRebuildForAgent)
    ->ArgsProduct({{10, 50, 200, 1000}, {1, 0}})
    ->ArgNames({"boxes", "moving"})
    ->Unit(benchmark::kMillisecond);

// A thousand rebuilds of one mesh: the time per rebuild of the first and of
// the last hundred should match (nothing accumulates from build to build).
void BM_NavMeshThousandRebuilds(benchmark::State& state) {
  NavLevel level(50, true);
  c_Pathfinding* guard = level.Guard({level.Gap(0), 1, level.Gap(0)});
  using Clock = std::chrono::steady_clock;
  double first = 0, last = 0;
  for (auto _ : state) {
    first = last = 0;
    for (int i = 0; i < 1000; ++i) {
      const Clock::time_point t0 = Clock::now();
      level.mesh->graph.ClearTriangles();
      guard->RebuildNavMeshForAgent();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (i < 100) first += ms;
      if (i >= 900) last += ms;
    }
  }
  state.counters["first100_ms_per_rebuild"] = first / 100.0;
  state.counters["last100_ms_per_rebuild"] = last / 100.0;
  state.counters["outlines"] = static_cast<double>(level.mesh->graph.outlines.size());
}
BENCHMARK(BM_NavMeshThousandRebuilds)->Iterations(1)->Unit(benchmark::kMillisecond);

// A search across the mesh, from the gap by one corner to the gap by the
// opposite corner, against the vertex count (about four per box).
void BM_FindPath(benchmark::State& state) {
  const int boxes = static_cast<int>(state.range(0)) / 4;
  NavLevel level(boxes, false);
  const Vector3f start(level.Gap(0), 1, level.Gap(0));
  const Vector3f goal(level.Gap(level.side - 2), 1, level.Gap(level.side - 2));
  c_Pathfinding* guard = level.Guard(start);
  guard->RebuildNavMeshForAgent();
  guard->req.start = start;
  guard->req.goal = goal;
  size_t waypoints = 0;
  for (auto _ : state) {
    const std::vector<Vector3f> path = guard->FindPath();
    waypoints = path.size();
    benchmark::DoNotOptimize(path.data());
  }
  const double ours = bench::MedianSeconds(9, [&] { benchmark::DoNotOptimize(guard->FindPath().data()); });
  PathRequest request = guard->req;
  const double scan = bench::MedianSeconds(9, [&] { pathtest::ScanAStar(request, level.mesh->graph); });
  bench::ReportRatio(state, "x_scan", ours, scan);
  state.counters["vertices"] = static_cast<double>(level.VertexCount());
  state.counters["waypoints"] = static_cast<double>(waypoints);
  state.counters["result"] = guard->req.result;
}
BENCHMARK(BM_FindPath)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Guards whose paths run out in the same frame: each empties the
// triangles, rebuilds the shared mesh for itself and searches.
void BM_GuardsNeedPathsInOneFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  NavLevel level(50, true);
  std::vector<c_Pathfinding*> guards;
  std::vector<Vector3f> starts;
  for (int i = 0; i < count; ++i) {
    starts.emplace_back(level.Gap(i % (level.side - 1)), 1, level.Gap((i / (level.side - 1)) % (level.side - 1)));
    guards.push_back(level.Guard(starts.back()));
  }
  const Vector3f goal(level.Gap(level.side - 2), 1, level.Gap(level.side - 2));
  int found = 0;
  auto frame = [&] {
    found = 0;
    for (size_t i = 0; i < guards.size(); ++i) {
      c_Pathfinding* g = guards[i];
      if (NavMesh* mesh = g->Mesh()) mesh->graph.ClearTriangles();
      g->RebuildNavMeshForAgent();
      g->req.start = starts[i];
      g->req.goal = goal;
      found += g->FindPath().empty() ? 0 : 1;
    }
  };
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(found);
  }
  state.counters["paths"] = found;
  bench::ReportRatio(state, "x_frame", bench::MedianSeconds(9, frame), kFrameSeconds);
}
BENCHMARK(BM_GuardsNeedPathsInOneFrame)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

// One path request of a guard's path node: with no path left, the node
// empties the triangles, rebuilds the mesh for its agent and searches to its
// goal. The last box moves a little between requests, so every rebuild
// builds anew.
void BM_PathfindingNodeRequest(benchmark::State& state) {
  NavLevel level(static_cast<int>(state.range(0)), true);
  c_Transform* moving = g_s_Transform->transformManager.mDenseList.back();
  const Vector3f start(level.Gap(0), 1, level.Gap(0));
  c_Pathfinding* agent = level.Guard(start);
  Entity* guard = level.engine.factory.FindEntity(agent->entityID);
  auto* logic = static_cast<c_Logic*>(level.engine.factory.AddComponent(guard, component_type::Logic, true));
  PathfindingNode node(logic);
  node.goal = Vector3f(level.Gap(level.side - 2), 1, level.Gap(level.side - 2));
  float step = 0.001f;
  auto request = [&] {
    moving->mTrans.x += step;
    step = -step;
    node.mPath.clear();
    node.Update(1.0f / 60.0f);
  };
  for (auto _ : state) {
    request();
    benchmark::DoNotOptimize(node.mPath.data());
  }
  bench::ReportRatio(state, "x_frame", bench::MedianSeconds(9, request), kFrameSeconds);
  state.counters["waypoints"] = static_cast<double>(node.mPath.size());
  state.counters["result"] = agent->req.result;
}
BENCHMARK(BM_PathfindingNodeRequest)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
