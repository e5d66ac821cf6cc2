#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>

#include "tests/navigation/GraphTestUtil.h"

using navtest::Area2;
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

// The three corners of a level's super-triangle, from the level's vertices.
std::array<Vector3f, 3> SuperCorners(const NavMeshGraph::VertexMap& level, int key) {
  float minX = level.begin()->first.x, maxX = minX, minZ = level.begin()->first.z, maxZ = minZ;
  for (const auto& e : level) {
    minX = std::min(minX, e.first.x);
    maxX = std::max(maxX, e.first.x);
    minZ = std::min(minZ, e.first.z);
    maxZ = std::max(maxZ, e.first.z);
  }
  const float mx = (minX + maxX) * 0.5f, mz = (minZ + maxZ) * 0.5f;
  const float d = std::max(maxZ - minZ, maxX - minX);
  const float y = static_cast<float>(key);
  return {Vector3f(mx - 20.0f * d, y, mz - d), Vector3f(mx, y, mz + 20.0f * d), Vector3f(mx + 20.0f * d, y, mz - d)};
}

// The triangulation scan as the algorithm states it: every inserted vertex
// tests every triangle's circumcircle afresh, in double precision.
void ReferenceTriangulate(NavMeshGraph& g, std::vector<std::unique_ptr<NavNode>>& owned) {
  g.ClearTriangles();
  std::vector<int> keys;
  for (const auto& level : g.levels) keys.push_back(level.first);
  for (int key : keys) {
    NavMeshGraph::VertexMap& level = g.levels[key];
    const NavMeshGraph::VertexMap snapshot = level;
    if (snapshot.empty()) continue;
    const std::array<Vector3f, 3> s = SuperCorners(snapshot, key);
    NavNode* super[3];
    for (int i = 0; i < 3; ++i) {
      owned.push_back(std::make_unique<NavNode>(s[i]));
      super[i] = owned.back().get();
      super[i]->sourceId = -1;
    }
    g.triangles.push_back(new NavPolygon(super[0], super[1], super[2]));
    for (const auto& entry : snapshot) {
      NavNode* v = entry.second;
      std::vector<NavEdge> edges;
      for (NavPolygon* t : g.triangles) {
        bool inRange = true;
        for (const NavNode* w : t->vertices) {
          const float dy = v->position.y - w->position.y;
          if (!(-3.0f < dy && dy < 3.0f)) inRange = false;
        }
        if (!inRange) continue;
        const double ax = t->vertices[0]->position.x, az = t->vertices[0]->position.z;
        const double bx = t->vertices[1]->position.x, bz = t->vertices[1]->position.z;
        const double cx = t->vertices[2]->position.x, cz = t->vertices[2]->position.z;
        const double e = bx * bx - ax * ax + bz * bz - az * az;
        const double f = cx * cx - ax * ax + cz * cz - az * az;
        const double den = (cz - az) * (bx - ax) - (cx - ax) * (bz - az);
        if (den == 0.0) continue;
        const double ox = ((az - bz) * f + e * (cz - az)) / (2.0 * den);
        const double oz = (f * (bx - ax) + (ax - cx) * e) / (2.0 * den);
        const double vx = v->position.x, vz = v->position.z;
        if ((ax - ox) * (ax - ox) + (az - oz) * (az - oz) >= (vx - ox) * (vx - ox) + (vz - oz) * (vz - oz)) {
          t->bad = true;
          for (const NavEdge& x : t->edges) edges.push_back(x);
        }
      }
      std::vector<NavPolygon*> kept;
      for (NavPolygon* t : g.triangles) {
        if (!t->bad) {
          kept.push_back(t);
          continue;
        }
        for (const NavNode* w : t->vertices) level.erase(w->position);
        delete t;
      }
      g.triangles = kept;
      for (const NavEdge& x : edges) {
        const auto twins = std::count_if(edges.begin(), edges.end(), [&](const NavEdge& y) {
          return (x.first == y.first && x.second == y.second) || (x.first == y.second && x.second == y.first);
        });
        if (twins > 1) continue;
        if (x.first->sourceId == v->sourceId && x.second->sourceId == v->sourceId) continue;
        auto* t = new NavPolygon(x.first, x.second, v);
        t->sourceId = v->sourceId;
        g.triangles.push_back(t);
      }
    }
    std::vector<NavPolygon*> kept;
    for (NavPolygon* t : g.triangles) {
      if (NavPolygon::HasVertexNear(*t, s[0]) || NavPolygon::HasVertexNear(*t, s[1]) ||
          NavPolygon::HasVertexNear(*t, s[2]))
        delete t;
      else
        kept.push_back(t);
    }
    g.triangles = kept;
  }
  for (NavPolygon* t : g.triangles)
    for (NavNode* w : t->vertices) g.levels[NavLevelKey(w->position.y)].emplace(w->position, w);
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
      NavMeshGraph fast, straight;
      Fill(fast, points);
      Fill(straight, points);
      std::vector<std::unique_ptr<NavNode>> owned;
      fast.Triangulate();
      ReferenceTriangulate(straight, owned);
      ASSERT_EQ(Triangles(fast), Triangles(straight)) << "seed " << seed;
      ASSERT_EQ(fast.levels.size(), straight.levels.size());
      for (const auto& level : fast.levels) {
        std::vector<Vector3f> a, b;
        for (const auto& e : level.second) a.push_back(e.first);
        for (const auto& e : straight.levels[level.first]) b.push_back(e.first);
        ASSERT_EQ(a, b) << "seed " << seed << " level " << level.first;
      }
      straight.ClearTriangles();
    }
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
