// The search's open list is a queue that reproduces the positions of the
// scanned list: the same searches as the scan on grids, where many open
// vertices share one f, under every heuristic kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "LevelFixture.h"
#include "PathTestUtil.h"
#include "ReferenceSearch.h"
#include "Engine/Navigation/PathOpenQueue.h"

using pathtest::Triangle;
using pathtest::Vertex;

namespace {

// An n x n grid of unit squares on level `y`, each cut along one of its
// diagonals (chosen by the seed), the triangles entered in a shuffled order
// with shuffled corner order.
void Grid(NavMeshGraph& g, int n, float y, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::vector<NavNode*>> at(n + 1, std::vector<NavNode*>(n + 1));
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) at[i][j] = Vertex(g, static_cast<float>(i), y, static_cast<float>(j));
  std::vector<std::array<NavNode*, 3>> tris;
  std::bernoulli_distribution rising(0.5);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      NavNode *a = at[i][j], *b = at[i + 1][j], *c = at[i + 1][j + 1], *d = at[i][j + 1];
      if (seed % 3 == 0 || rising(rng)) {
        tris.push_back({a, b, c});
        tris.push_back({a, c, d});
      } else {
        tris.push_back({a, b, d});
        tris.push_back({b, c, d});
      }
    }
  }
  std::shuffle(tris.begin(), tris.end(), rng);
  for (auto& t : tris) {
    std::rotate(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(rng() % 3), t.end());
    Triangle(g, t[0], t[1], t[2]);
  }
}

}  // namespace

TEST(PathOpenQueue, PopsLikeTheScannedList) {
  // The list [a, b, c, d] with f 3, 1, 1, 2: b is taken and a moves into its
  // place, giving [a, c, d]; then c (f 1), leaving [d, a]... worked through
  // against a plain list for random f values with many ties.
  std::mt19937 rng(5);
  std::vector<NavNode> nodes(64);
  for (int round = 0; round < 200; ++round) {
    PathOpenQueue q;
    std::vector<NavNode*> list;
    for (int step = 0; step < 60; ++step) {
      const int op = static_cast<int>(rng() % 4);
      if (op < 2 || list.empty()) {
        NavNode* n = &nodes[rng() % nodes.size()];
        n->f = static_cast<float>(rng() % 4);
        // A vertex is listed once; a re-opened one goes to the end.
        auto it = std::find(list.begin(), list.end(), n);
        if (it != list.end()) {
          list.erase(it);
          q.Remove(n);
        }
        list.push_back(n);
        q.Push(n);
      } else if (op == 2) {
        size_t best = 0;
        for (size_t i = 1; i < list.size(); ++i)
          if (list[i]->f < list[best]->f) best = i;
        std::swap(list[0], list[best]);
        NavNode* want = list.front();
        list.erase(list.begin());
        ASSERT_EQ(q.PopBest(), want) << "round " << round << " step " << step;
      } else {
        NavNode* n = list[rng() % list.size()];
        list.erase(std::find(list.begin(), list.end(), n));
        q.Remove(n);
      }
      ASSERT_EQ(q.Size(), list.size());
    }
  }
}

TEST(PathSearch, QueueSearchMatchesTheScanOnGrids) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    NavMeshGraph g;
    const int n = 6 + static_cast<int>(seed % 4) * 4;
    Grid(g, n, 0.0f, seed);
    // A second grid two levels up, overlapping the first on x and z.
    if (seed % 2 == 0) Grid(g, n / 2, 2.0f, seed + 100);
    g.IndexGraph();
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(0.1f, static_cast<float>(n) - 0.1f);
    for (int kind = 0; kind <= 4; ++kind) {
      for (int trial = 0; trial < 15; ++trial) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " heuristic " << kind << " trial " << trial);
        PathRequest want;
        want.heuristic = kind;
        want.weight = trial % 3 == 0 ? 0.5f : (trial % 3 == 1 ? 1.0f : 2.0f);
        // On grid points and cell centres often, so that paths tie.
        auto pick = [&] {
          const float x = coord(rng), z = coord(rng);
          if (trial % 2) return Vector3f(std::floor(x) + 0.5f, trial % 4 == 1 ? 5.0f : 0.0f, std::floor(z) + 0.5f);
          return Vector3f(x, 0.0f, z);
        };
        want.start = pick();
        want.goal = pick();
        c_Pathfinding p;
        p.req.heuristic = want.heuristic;
        p.req.weight = want.weight;
        p.req.start = want.start;
        p.req.goal = want.goal;
        const int code = p.AStar(g);
        ASSERT_TRUE(pathtest::AllUnvisited(g));
        const int wantCode = pathtest::ScanAStar(want, g);
        ASSERT_TRUE(pathtest::AllUnvisited(g));
        ASSERT_EQ(code, wantCode);
        ASSERT_EQ(p.req.path, want.path);
      }
    }
  }
}

using pathtest::LevelTest;

TEST_F(LevelTest, QueueSearchMatchesTheScanOnABuiltGridOfBoxes) {
  // Boxes on a regular grid: the mesh's vertices lie on a lattice, so many
  // open vertices share one f.
  Box("Floor", {0, -0.1f, 0}, {11, 0.1f, 11});
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      Box("", {-8.0f + 4.0f * static_cast<float>(i), 1, -8.0f + 4.0f * static_cast<float>(j)}, {1, 1, 1});
  NavMesh* mesh = MakeMesh();
  c_Pathfinding* guard = Guard({-10, 1, -10}, 0.5f);
  guard->RebuildNavMeshForAgent();
  EXPECT_EQ(navtest::CompareBuildWithReference(*mesh), "");
  guard->RebuildNavMeshForAgent();
  ASSERT_FALSE(mesh->graph.triangles.empty());
  const float gaps[] = {-10, -6, -2, 2, 6, 10};
  int found = 0;
  for (float sx : gaps) {
    for (float gz : gaps) {
      PathRequest want;
      want.start = {sx, 1, -10};
      want.goal = {-sx, 1, gz};
      guard->req.start = want.start;
      guard->req.goal = want.goal;
      guard->FindPath();
      ASSERT_EQ(guard->req.result, pathtest::ScanAStar(want, mesh->graph));
      ASSERT_EQ(guard->req.path, want.path);
      found += guard->req.result == PATH_FOUND;
    }
  }
  EXPECT_GT(found, 20);
}
