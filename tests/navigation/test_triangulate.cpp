#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "tests/navigation/GraphTestUtil.h"
#include "tests/navigation/ReferenceTriangulate.h"

using navtest::Area2;
using navtest::ReferenceTriangulate;
using navtest::SuperCorners;
using navtest::Triangles;
using navtest::Vertex;

namespace {

bool HasCorner(const NavPolygon* t, const Vector3f& p) {
  for (const NavNode* w : t->vertices)
    if (w->position == p) return true;
  return false;
}

std::set<std::vector<Vector3f>> CornerSets(const NavMeshGraph& g) {
  std::set<std::vector<Vector3f>> out;
  for (const NavPolygon* t : g.triangles) {
    std::vector<Vector3f> c = {t->vertices[0]->position, t->vertices[1]->position, t->vertices[2]->position};
    std::sort(c.begin(), c.end());
    out.insert(c);
  }
  return out;
}

// Every level's vertex positions, in map order.
std::map<int, std::vector<Vector3f>> LevelPositions(const NavMeshGraph& g) {
  std::map<int, std::vector<Vector3f>> out;
  for (const auto& level : g.levels) {
    std::vector<Vector3f>& positions = out[level.first];
    for (const auto& e : level.second) positions.push_back(e.first);
  }
  return out;
}

struct RandomPoint {
  Vector3f p;
  int id;
};

// Points on the given levels, coordinates in [0, size), some on a coarse grid
// so that equal coordinates and cocircular points occur.
std::vector<RandomPoint> RandomLevel(unsigned seed, int count, std::vector<float> heights, int idRange,
                                     float size = 40.0f) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> coord(0.0f, size);
  std::uniform_int_distribution<int> grid(0, static_cast<int>(size) / 2);
  std::uniform_int_distribution<int> id(0, std::max(idRange - 1, 0));
  std::uniform_int_distribution<size_t> level(0, heights.size() - 1);
  std::vector<RandomPoint> out;
  for (int i = 0; i < count; ++i) {
    const bool onGrid = (i % 3 == 0);
    const float x = onGrid ? 2.0f * static_cast<float>(grid(rng)) : coord(rng);
    const float z = onGrid ? 2.0f * static_cast<float>(grid(rng)) : coord(rng);
    out.push_back({Vector3f(x, heights[level(rng)], z), idRange > 0 ? id(rng) : i});
  }
  return out;
}

void Fill(NavMeshGraph& g, const std::vector<RandomPoint>& points, int idShift = 0) {
  for (const RandomPoint& rp : points) {
    Vector3f p = rp.p;
    g.AddVertex(p, rp.id + idShift);
  }
}

// Triangulates the points with the graph and with the plain scan: the same
// triangles in the same order and the same level maps.
void ExpectTheScansTriangles(const std::vector<RandomPoint>& points) {
  NavMeshGraph fast, straight;
  Fill(fast, points);
  Fill(straight, points);
  std::vector<std::unique_ptr<NavNode>> owned;
  fast.Triangulate();
  ReferenceTriangulate(straight, owned);
  EXPECT_EQ(Triangles(fast), Triangles(straight));
  EXPECT_EQ(LevelPositions(fast), LevelPositions(straight));
  straight.ClearTriangles();
}

}  // namespace

TEST(NavMeshTriangulate, ThreePointsWithDistinctSourcesMakeOneTriangle) {
  NavMeshGraph g;
  Vertex(g, 4, 0, 0, 12);
  Vertex(g, 0, 0, 3, 11);
  Vertex(g, 0, 0, 0, 10);
  const std::vector<NavPolygon*> copy = g.Triangulate();
  EXPECT_EQ(copy, g.triangles);
  ASSERT_EQ(g.triangles.size(), 1u);
  const NavPolygon* t = g.triangles[0];
  // (4, 0) is the last vertex in x order: its insertion made the triangle,
  // which takes its source and ends with it.
  EXPECT_EQ(t->vertices[2]->position, Vector3f(4, 0, 0));
  EXPECT_EQ(t->sourceId, 12);
  EXPECT_TRUE(HasCorner(t, {0, 0, 0}));
  EXPECT_TRUE(HasCorner(t, {0, 0, 3}));
  // Every vertex is in a level map again, the corners of the super-triangle are not.
  EXPECT_EQ(g.levels.size(), 1u);
  EXPECT_EQ(g.levels[0].size(), 3u);
}

TEST(NavMeshTriangulate, AVertexOnACircumcircleMakesTheTriangleBad) {
  // The first three corners give the triangle (0,0) (0,2) (2,0), whose
  // circumcircle (centre (1,1), radius^2 2) passes exactly through (2,2): the
  // inclusive test replaces it, so the diagonal runs from (0,0) to (2,2).
  NavMeshGraph g;
  Vertex(g, 0, 0, 0, 1);
  Vertex(g, 0, 0, 2, 2);
  Vertex(g, 2, 0, 0, 3);
  Vertex(g, 2, 0, 2, 4);
  g.Triangulate();
  ASSERT_EQ(g.triangles.size(), 2u);
  for (const NavPolygon* t : g.triangles) {
    EXPECT_TRUE(HasCorner(t, {0, 0, 0}));
    EXPECT_TRUE(HasCorner(t, {2, 0, 2}));
    EXPECT_EQ(t->vertices[2]->position, Vector3f(2, 0, 2));
    EXPECT_EQ(t->sourceId, 4);
  }
}

TEST(NavMeshTriangulate, NoTriangleOfOneSource) {
  {
    // A rectangle of input points matched to one floor gives nothing.
    NavMeshGraph g;
    Vertex(g, 0, 0, 0, 5);
    Vertex(g, 0, 0, 4, 5);
    Vertex(g, 6, 0, 0, 5);
    Vertex(g, 6, 0, 4, 5);
    g.Triangulate();
    EXPECT_TRUE(g.triangles.empty());
    // Only vertices of triangles that a later vertex made bad leave the
    // level; the last vertex's triangles go with the super-triangle.
    ASSERT_EQ(navtest::VertexCount(g), 1u);
    EXPECT_EQ(g.levels[0].begin()->first, Vector3f(6, 0, 4));
  }
  {
    // A box's corners and one point to its right: the box's own square stays
    // empty, and of the triangles around it only the one joining the box's
    // right side to the point is clear of the super-triangle.
    NavMeshGraph g;
    navtest::AddBox(g, 1, 0, 1, 1, 1, 1);
    Vertex(g, 4, 0, 1, 2);
    g.Triangulate();
    ASSERT_EQ(g.triangles.size(), 1u);
    const NavPolygon* t = g.triangles[0];
    EXPECT_TRUE(HasCorner(t, {2, 0, 0}));
    EXPECT_TRUE(HasCorner(t, {2, 0, 2}));
    EXPECT_EQ(t->vertices[2]->position, Vector3f(4, 0, 1));
    EXPECT_EQ(t->sourceId, 2);
  }
}

TEST(NavMeshTriangulate, BoxInsideASquareFillsOnlyTheRing) {
  NavMeshGraph g;
  navtest::AddBox(g, 5, 0, 5, 5, 5, 1);
  navtest::AddBox(g, 5, 0, 5, 1, 1, 2);
  g.Triangulate();
  // Each side of the ring is a trapezoid cut in two; no triangle lies inside
  // the inner box or spans the outer square alone.
  ASSERT_EQ(g.triangles.size(), 8u);
  double area = 0.0;
  for (const NavPolygon* t : g.triangles) {
    const Vector3f &a = t->vertices[0]->position, &b = t->vertices[1]->position, &c = t->vertices[2]->position;
    area += std::fabs(Area2(a, b, c)) * 0.5;
    const bool outer = std::any_of(t->vertices.begin(), t->vertices.end(), [](auto* w) { return w->sourceId == 1; });
    const bool inner = std::any_of(t->vertices.begin(), t->vertices.end(), [](auto* w) { return w->sourceId == 2; });
    EXPECT_TRUE(outer && inner);
  }
  EXPECT_DOUBLE_EQ(area, 100.0 - 4.0);
}

TEST(NavMeshTriangulate, LevelsCloserThanThreeShareTriangles) {
  for (float upper : {1.0f, 2.0f, 3.0f, 4.0f}) {
    SCOPED_TRACE(upper);
    NavMeshGraph g;
    Vertex(g, 0, 0, 0, 1);
    Vertex(g, 6, 0, 0, 2);
    Vertex(g, 0, 0, 6, 3);
    Vertex(g, 1, upper, 1, 4);
    Vertex(g, 2, upper, 1, 5);
    Vertex(g, 1, upper, 2, 6);
    g.Triangulate();
    bool lowerAlone = false, mixed = false;
    for (const NavPolygon* t : g.triangles) {
      int low = 0;
      for (const NavNode* w : t->vertices) low += w->position.y == 0.0f;
      lowerAlone |= low == 3;
      mixed |= low == 1 || low == 2;
    }
    if (upper < 3.0f) {
      // The upper vertices lie in the lower triangle's circumcircle and less
      // than 3 above it: they replace it with triangles across both levels.
      EXPECT_FALSE(lowerAlone);
      EXPECT_TRUE(mixed);
    } else {
      ASSERT_EQ(g.triangles.size(), 2u);
      EXPECT_EQ(g.triangles[0]->vertices[0]->position.y, 0.0f);
      EXPECT_TRUE(lowerAlone);
      EXPECT_FALSE(mixed);
    }
  }
}

TEST(NavMeshTriangulate, SourceIdZeroOnTheFirstVertexStillTriangulates) {
  // Source 0 is also "no floor matched" and entity 0; the super-triangle's
  // corners carry neither, so a level whose first vertex has source 0 is
  // triangulated like any other.
  auto build = [](NavMeshGraph& g, int shift) {
    Vertex(g, 0, 0, 0, 0 + shift);
    Vertex(g, 0, 0, 3, 1 + shift);
    Vertex(g, 4, 0, 0, 2 + shift);
    Vertex(g, 5, 0, 4, 0 + shift);
    g.Triangulate();
  };
  NavMeshGraph zero, shifted;
  build(zero, 0);
  build(shifted, 1);
  EXPECT_EQ(zero.triangles.size(), 2u);
  ASSERT_EQ(zero.triangles.size(), shifted.triangles.size());
  for (size_t i = 0; i < zero.triangles.size(); ++i) {
    for (size_t k = 0; k < 3; ++k)
      EXPECT_EQ(zero.triangles[i]->vertices[k]->position, shifted.triangles[i]->vertices[k]->position);
    EXPECT_EQ(zero.triangles[i]->sourceId + 1, shifted.triangles[i]->sourceId);
  }
}

TEST(NavMeshTriangulate, ShiftingEverySourceByOneLeavesRandomLevelsUnchanged) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const auto points = RandomLevel(seed, 50, {0.0f, 1.0f}, 5);
    NavMeshGraph a, b;
    Fill(a, points);
    Fill(b, points, 1);
    a.Triangulate();
    b.Triangulate();
    ASSERT_EQ(a.triangles.size(), b.triangles.size()) << "seed " << seed;
    for (size_t i = 0; i < a.triangles.size(); ++i)
      for (size_t k = 0; k < 3; ++k)
        ASSERT_EQ(a.triangles[i]->vertices[k]->position, b.triangles[i]->vertices[k]->position) << "seed " << seed;
  }
}

TEST(NavMeshTriangulate, InvariantsOnRandomLevels) {
  struct Setup {
    std::vector<float> heights;
    int idRange;  // 0: every vertex its own source
  } setups[] = {
      {{0.0f}, 0}, {{0.0f, 5.0f}, 0}, {{0.0f}, 4}, {{0.0f, 1.0f, 2.0f}, 3}, {{-2.0f, 0.0f}, 0},
  };
  for (const Setup& setup : setups) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " levels " << setup.heights.size() << " ids "
                                      << setup.idRange);
      const auto points = RandomLevel(seed, 80, setup.heights, setup.idRange);
      NavMeshGraph g;
      Fill(g, points);
      std::vector<std::array<Vector3f, 3>> supers;
      std::map<int, NavMeshGraph::VertexMap> before = g.levels;
      for (const auto& level : before) supers.push_back(SuperCorners(level.second, level.first));
      g.Triangulate();
      ASSERT_FALSE(g.triangles.empty());
      for (const NavPolygon* t : g.triangles) {
        const NavNode *a = t->vertices[0], *b = t->vertices[1], *c = t->vertices[2];
        EXPECT_TRUE(a != b && b != c && a != c);
        EXPECT_FALSE(a->sourceId == b->sourceId && b->sourceId == c->sourceId);
        for (const auto& s : supers)
          for (const Vector3f& corner : s) EXPECT_FALSE(NavPolygon::HasVertexNear(*t, corner));
        for (const NavNode* w : t->vertices) {
          const auto level = g.levels.find(NavLevelKey(w->position.y));
          ASSERT_NE(level, g.levels.end());
          EXPECT_TRUE(level->second.count(w->position));
        }
      }
      // With distinct sources on levels at least 3 apart, the triangles are
      // Delaunay: no vertex of the level inside a circumcircle.
      const bool delaunay = setup.idRange == 0 &&
                            (setup.heights.size() == 1 || std::fabs(setup.heights[1] - setup.heights[0]) >= 3.0f);
      if (!delaunay) continue;
      for (const NavPolygon* t : g.triangles) {
        const Vector3f &a = t->vertices[0]->position, &b = t->vertices[1]->position, &c = t->vertices[2]->position;
        const double d = 2.0 * Area2(a, b, c);
        if (d == 0.0) continue;
        const double ax = a.x, az = a.z, bx = b.x, bz = b.z, cx = c.x, cz = c.z;
        const double a2 = ax * ax + az * az, b2 = bx * bx + bz * bz, c2 = cx * cx + cz * cz;
        const double ox = (a2 * (bz - cz) + b2 * (cz - az) + c2 * (az - bz)) / d;
        const double oz = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
        const double r2 = (ax - ox) * (ax - ox) + (az - oz) * (az - oz);
        for (const auto& entry : before[NavLevelKey(a.y)]) {
          const double px = entry.first.x, pz = entry.first.z;
          const double d2 = (px - ox) * (px - ox) + (pz - oz) * (pz - oz);
          EXPECT_GE(d2, r2 * (1.0 - 1e-9)) << "vertex inside a circumcircle";
        }
      }
    }
  }
}

TEST(NavMeshTriangulate, CachedScanMatchesTheStraightScan) {
  // The triangulation keeps each triangle's circumcircle and height range
  // instead of recomputing them for every vertex: the triangles, their order
  // and the level maps must be exactly those of the straight scan.
  struct Setup {
    std::vector<float> heights;
    int idRange;
    int count;
  } setups[] = {
      {{0.0f}, 0, 120}, {{0.0f}, 3, 120}, {{0.0f, 1.0f, 2.5f, 7.0f}, 4, 150}, {{0.0f, 2.0f}, 0, 100},
  };
  for (const Setup& setup : setups) {
    for (unsigned seed = 100; seed < 115; ++seed) {
      const auto points = RandomLevel(seed, setup.count, setup.heights, setup.idRange);
      SCOPED_TRACE(testing::Message() << "seed " << seed);
      ExpectTheScansTriangles(points);
      if (HasFailure()) return;
    }
  }
}

TEST(NavMeshTriangulate, IndexedSearchMatchesTheScanOnLevelsOfOverlappingBoxes) {
  // Boxes on several levels, 1 to 4 apart so that triangles of one level can
  // be bad for vertices of another, overlapping so that their outlines
  // merge and split, with loose points between them; some on a coarse grid
  // so that cocircular corners and equal coordinates are common.
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    const std::vector<float> heights = seed % 3 == 0 ? std::vector<float>{0.0f, 1.0f, 2.0f, 6.0f}
                                                      : std::vector<float>{0.0f, 4.0f, -3.0f};
    const bool grid = seed % 2 == 0;
    const int boxes = 40 + static_cast<int>(seed % 4) * 40;
    std::uniform_real_distribution<float> coord(-60.0f, 60.0f), half(0.3f, 6.0f);
    std::uniform_int_distribution<int> cell(-30, 30), cells(1, 6);
    std::uniform_int_distribution<size_t> level(0, heights.size() - 1);
    struct Box {
      float x, y, z, ex, ez;
      int id;
    };
    std::vector<Box> list;
    for (int i = 0; i < boxes; ++i) {
      Box b;
      if (grid) {
        b = {2.0f * static_cast<float>(cell(rng)), 0, 2.0f * static_cast<float>(cell(rng)),
             static_cast<float>(cells(rng)), static_cast<float>(cells(rng)), i + 1};
      } else {
        b = {coord(rng), 0, coord(rng), half(rng), half(rng), i + 1};
      }
      b.y = heights[level(rng)];
      list.push_back(b);
    }
    const auto points = RandomLevel(seed + 500, 200, heights, 0, 120.0f);
    NavMeshGraph fast, straight;
    straight.mUseOutlineBounds = false;
    for (NavMeshGraph* g : {&fast, &straight}) {
      for (const Box& b : list) navtest::AddBox(*g, b.x, b.y, b.z, b.ex, b.ez, b.id);
      for (const RandomPoint& rp : points) {
        Vector3f p(rp.p.x - 60.0f, rp.p.y, rp.p.z - 60.0f);
        g->AddVertex(p, 10000 + rp.id);
      }
      g->MergeOverlappingOutlines();
    }
    ASSERT_EQ(Triangles(fast), Triangles(straight)) << "inputs differ";
    // The merges agree: same outlines, corner for corner.
    ASSERT_EQ(fast.outlines.size(), straight.outlines.size());
    for (size_t i = 0; i < fast.outlines.size(); ++i) {
      ASSERT_EQ(fast.outlines[i]->edges.size(), straight.outlines[i]->edges.size());
      for (size_t k = 0; k < fast.outlines[i]->edges.size(); ++k) {
        ASSERT_EQ(fast.outlines[i]->edges[k].first->position, straight.outlines[i]->edges[k].first->position);
        ASSERT_EQ(fast.outlines[i]->edges[k].second->position, straight.outlines[i]->edges[k].second->position);
      }
    }
    std::vector<std::unique_ptr<NavNode>> owned;
    fast.Triangulate();
    ReferenceTriangulate(straight, owned);
    ASSERT_FALSE(fast.triangles.empty());
    ASSERT_EQ(Triangles(fast), Triangles(straight));
    ASSERT_EQ(LevelPositions(fast), LevelPositions(straight));
    straight.ClearTriangles();
  }
}

TEST(NavMeshTriangulate, IndexedSearchMatchesTheScanOnLargeAndExtremeLevels) {
  // Thousands of points, points far apart in size (huge super-triangles),
  // and collinear rows whose triangles are degenerate.
  struct Setup {
    float size;
    int count;
    int idRange;
  } setups[] = {{100.0f, 2500, 0}, {1e6f, 600, 3}, {1e-3f, 400, 0}, {3e30f, 300, 0}};
  for (const Setup& setup : setups) {
    SCOPED_TRACE(testing::Message() << "size " << setup.size);
    std::vector<RandomPoint> points;
    if (setup.size == 100.0f) {
      points = RandomLevel(77, setup.count, {0.0f, 2.0f}, setup.idRange, setup.size);
    } else {
      std::mt19937 rng(78);
      std::uniform_real_distribution<float> coord(0.0f, setup.size);
      for (int i = 0; i < setup.count; ++i)
        points.push_back({Vector3f(coord(rng), static_cast<float>(i % 2) * 2.0f, coord(rng)),
                          setup.idRange > 0 ? i % setup.idRange : i});
    }
    for (int i = 0; i < 30; ++i) points.push_back({Vector3f(setup.size * 0.01f * static_cast<float>(i), 0, 0), 1});
    ExpectTheScansTriangles(points);
  }
}

TEST(NavMeshTriangulate, EmptyAndSingleVertexLevels) {
  NavMeshGraph g;
  g.levels[3];
  Vertex(g, 1, 7, 1, 1);
  EXPECT_TRUE(g.Triangulate().empty());
  // A retriangulation starts from an empty list.
  Vertex(g, 0, 0, 0, 1);
  Vertex(g, 4, 0, 0, 2);
  Vertex(g, 0, 0, 3, 3);
  EXPECT_EQ(g.Triangulate().size(), 1u);
  EXPECT_EQ(g.Triangulate().size(), 1u);
  EXPECT_EQ(CornerSets(g).size(), 1u);
}
