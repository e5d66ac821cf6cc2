// Triangulation of one navigation-mesh level against CGAL's Delaunay
// triangulation (exact predicates, inexact constructions) on the same points.
// Ours finds the triangles a vertex makes bad through a tree of their
// circumcircles; CGAL locates each point by walking. Each size reports
// ours / CGAL ("x_CGAL") timed in the same run.
#include <benchmark/benchmark.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <memory>
#include <random>
#include <vector>

#include "Engine/Navigation/NavMeshGraph.h"
#include "PeerTiming.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel>;

// Seeded points on one level, x and z in [0, 100).
std::vector<Vector3f> LevelPoints(int count) {
  std::mt19937 rng(1700u + static_cast<unsigned>(count));
  std::uniform_real_distribution<float> coord(0.0f, 100.0f);
  std::vector<Vector3f> points;
  points.reserve(count);
  for (int i = 0; i < count; ++i) {
    const float x = coord(rng);
    const float z = coord(rng);
    points.emplace_back(x, 0.0f, z);
  }
  return points;
}

void Fill(NavMeshGraph& graph, const std::vector<Vector3f>& points) {
  graph.Clear();
  // Every point its own source, so no triangle is left out.
  for (size_t i = 0; i < points.size(); ++i) {
    Vector3f p = points[i];
    graph.AddVertex(p, static_cast<int>(i) + 1);
  }
}

size_t CgalFaces(const std::vector<Kernel::Point_2>& input) {
  Delaunay dt;
  dt.insert(input.begin(), input.end());
  return dt.number_of_faces();
}

void BM_NavMeshTriangulate(benchmark::State& state) {
  const std::vector<Vector3f> points = LevelPoints(static_cast<int>(state.range(0)));
  NavMeshGraph graph;
  size_t triangles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Fill(graph, points);
    state.ResumeTiming();
    graph.Triangulate();
    triangles = graph.triangles.size();
    benchmark::DoNotOptimize(triangles);
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  state.SetComplexityN(state.range(0));

  // The same points through ours and through CGAL, side by side.
  std::vector<Kernel::Point_2> input;
  for (const Vector3f& p : points) input.emplace_back(p.x, p.z);
  const int runs = state.range(0) >= 10000 ? 3 : 9;
  const double ours = bench::MedianSeconds(runs, [&] { Fill(graph, points); }, [&] { graph.Triangulate(); });
  const double cgal = bench::MedianSeconds(runs, [&] { benchmark::DoNotOptimize(CgalFaces(input)); });
  // CGAL's time includes making and freeing its triangulation.
  bench::ReportRatio(state, "x_CGAL", ours, cgal);
}
BENCHMARK(BM_NavMeshTriangulate)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CgalDelaunay2(benchmark::State& state) {
  const std::vector<Vector3f> points = LevelPoints(static_cast<int>(state.range(0)));
  std::vector<Kernel::Point_2> input;
  input.reserve(points.size());
  for (const Vector3f& p : points) input.emplace_back(p.x, p.z);
  size_t faces = 0;
  for (auto _ : state) {
    auto dt = std::make_unique<Delaunay>();
    dt->insert(input.begin(), input.end());
    faces = dt->number_of_faces();
    benchmark::DoNotOptimize(faces);
    state.PauseTiming();
    dt.reset();
    state.ResumeTiming();
  }
  state.counters["triangles"] = static_cast<double>(faces);
}
BENCHMARK(BM_CgalDelaunay2)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
