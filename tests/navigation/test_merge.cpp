/*
 * Checks how outlines on one level are merged when their edges meet. Boxes are added as
 * four-cornered outlines; merging splits crossing edges, walks round the outside and keeps the
 * result in the first outline, while corners the walk leaves out can drop from the level. Small
 * scenes with known results compare the walked edges one by one. Seeded random scenes then run the
 * whole sequence of adding, merging, triangulating and indexing, and check rules that must hold
 * whatever the layout, as well as that repeated builds agree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>

#include "tests/navigation/GraphTestUtil.h"

using navtest::AddBox;
using navtest::VertexCount;

namespace {

using Segment = std::pair<Vector3f, Vector3f>;

// Keeps the edges in walk order, each with its stored direction, and copies the positions so that
// results can be compared without depending on node addresses.
std::vector<Segment> Edges(const NavPolygon* p) {
  std::vector<Segment> out;
  for (const NavEdge& e : p->edges) out.emplace_back(e.first->position, e.second->position);
  return out;
}

Vector3f P(float x, float z) { return Vector3f(x, 0, z); }

bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TEST(NavMeshMerge, CrossingSquaresBecomeTheirUnionOutline) {
  NavMeshGraph g;
  NavPolygon* d = AddBox(g, 1, 0, 1, 1, 1, 1);  // (0,0)-(2,2)
  AddBox(g, 2, 0, 2, 1, 1, 2);                  // (1,1)-(3,3)
  ASSERT_EQ(VertexCount(g), 8u);
  g.MergeOverlappingOutlines();

  ASSERT_EQ(g.outlines.size(), 1u);
  // The merged result lives in the first outline's object, so a pointer to it stays valid; the
  // second outline leaves the list.
  EXPECT_EQ(g.outlines[0], d);
  // The crossings (1,2) and (2,1) split both squares; the walk from (0,0)
  // turns at every vertex to the edge of the largest angle and so follows
  // the outside of the union.
  const std::vector<Segment> expected = {
      {P(0, 0), P(0, 2)}, {P(0, 2), P(1, 2)}, {P(1, 3), P(1, 2)}, {P(1, 3), P(3, 3)},
      {P(3, 3), P(3, 1)}, {P(3, 1), P(2, 1)}, {P(2, 0), P(2, 1)}, {P(2, 0), P(0, 0)},
  };
  // A piece of a split edge may be stored against the walk: the walk goes from (1, 2) to (1, 3),
  // but the segment is listed as (1, 3), (1, 2). Comparing end to start would therefore not be
  // enough to follow the outline.
  EXPECT_EQ(Edges(d), expected);

  const NavMeshGraph::VertexMap& level = g.levels[0];
  // Eight corners plus two crossings, less the dropped corner (1, 1).
  EXPECT_EQ(level.size(), 9u);
  EXPECT_EQ(level.count(P(1, 1)), 0u) << "the second square's inner corner leaves the level";
  EXPECT_EQ(level.count(P(2, 2)), 1u) << "the first square's own corners stay";
  for (const auto& entry : level) EXPECT_EQ(entry.second->sourceId, 1) << "the merged outline has one source";
  // One more than the eight edges: (2, 2) is still listed although the walk does not pass it.
  EXPECT_EQ(d->vertices.size(), 9u);
}

TEST(NavMeshMerge, TouchingOutlinesMergeWithoutSplitting) {
  struct Case {
    const char* what;
    // Half sizes come before the centre here, the reverse of the order AddBox takes.
    float ex, ez, cx, cz;  // the second box; the first is (0,0)-(1,1)
    size_t vertices;       // in the level after the merge
    size_t edges;          // of the merged outline
  } cases[] = {
      {"sharing a corner", 0.5f, 0.5f, 1.5f, 1.5f, 7, 8},
      {"identical", 0.5f, 0.5f, 0.5f, 0.5f, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshGraph g;
    NavPolygon* d = AddBox(g, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
    AddBox(g, c.cx, 0, c.cz, c.ex, c.ez, 2);
    // Adding the boxes already shares equal corners: seven vertices in the first case, four in the
    // second. The merge then has nothing to add.
    const size_t before = VertexCount(g);
    g.MergeOverlappingOutlines();
    ASSERT_EQ(g.outlines.size(), 1u);
    EXPECT_EQ(g.outlines[0], d);
    EXPECT_EQ(d->edges.size(), c.edges);
    EXPECT_EQ(VertexCount(g), c.vertices);
    EXPECT_LE(VertexCount(g), before) << "no crossing point was added";
    // The walk marks edges as visited; the marks must be gone afterwards, or a later merge would
    // start with used edges.
    for (const NavEdge& e : d->edges) EXPECT_FALSE(e.visited);
  }
}

TEST(NavMeshMerge, TJunctionsSplitNothing) {
  {
    // The second box's corners (2, 0.5) and (2, 1.5) lie on the first box's
    // right side: each crossing is that existing vertex, so nothing is split.
    // The walk meets no edge of the second box at the first box's corners
    // and keeps to the first box; the second box's corners leave the level.
    NavMeshGraph g;
    NavPolygon* d = AddBox(g, 1, 0, 1, 1, 1, 1);
    // Spans (2, 0.5) to (4, 1.5). Its corners are 0.5 away from (2, 0) and (2, 2), beyond the 0.3
    // that counts as near.
    AddBox(g, 3, 0, 1, 1, 0.5f, 2);
    g.MergeOverlappingOutlines();
    ASSERT_EQ(g.outlines.size(), 1u);
    const std::vector<Segment> square = {
        {P(0, 0), P(0, 2)}, {P(0, 2), P(2, 2)}, {P(2, 2), P(2, 0)}, {P(2, 0), P(0, 0)}};
    EXPECT_EQ(Edges(d), square);
    EXPECT_EQ(VertexCount(g), 4u);
  }
  {
    // Junction corners within 0.3 of the first box's corners are near them:
    // the walk steps over to the second box there and goes round it.
    NavMeshGraph g;
    NavPolygon* d = AddBox(g, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
    // Spans (1, 0.25) to (3, 0.75), so its left corners are 0.25 from (1, 0) and (1, 1).
    AddBox(g, 2, 0, 0.5f, 1, 0.25f, 2);
    g.MergeOverlappingOutlines();
    ASSERT_EQ(g.outlines.size(), 1u);
    const std::vector<Segment> joined = {
        {P(0, 0), P(0, 1)},       {P(0, 1), P(1, 1)},       {P(1, 0.75f), P(3, 0.75f)},
        {P(3, 0.75f), P(3, 0.25f)}, {P(3, 0.25f), P(1, 0.25f)}, {P(1, 0), P(0, 0)}};
    // The outline has two small gaps: one edge ends at (1, 1) and the next starts at (1, 0.75),
    // and likewise at (1, 0.25) and (1, 0). The first box's right side is not part of it.
    EXPECT_EQ(Edges(d), joined);
    // Both boxes keep their four corners, since the walk uses each of them.
    EXPECT_EQ(VertexCount(g), 8u);
  }
}

// The shared corner (1, 1) is passed twice: once going into the second square and once coming
// back. A walk that ended at the first repeated vertex would lose the edges back to (0, 0).
TEST(NavMeshMerge, CornerSharingSquaresWalkAsAFigureEight) {
  NavMeshGraph g;
  NavPolygon* d = AddBox(g, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
  AddBox(g, 1.5f, 0, 1.5f, 0.5f, 0.5f, 2);
  g.MergeOverlappingOutlines();
  const std::vector<Segment> expected = {
      {P(0, 0), P(0, 1)}, {P(0, 1), P(1, 1)}, {P(1, 1), P(1, 2)}, {P(1, 2), P(2, 2)},
      {P(2, 2), P(2, 1)}, {P(2, 1), P(1, 1)}, {P(1, 1), P(1, 0)}, {P(1, 0), P(0, 0)},
  };
  EXPECT_EQ(Edges(d), expected);
}

// Only meeting edges cause a merge, not overlapping areas. The first box spans (0, 0) to (10, 10),
// so the nested one from (4, 4) to (6, 6) touches no side. The last case has the same footprint
// but bottom 1, which puts it on level 1.
TEST(NavMeshMerge, SeparateNestedOrOtherLevelOutlinesStay) {
  struct Case {
    const char* what;
    float cx, bottom, cz, e;  // the second box, square
  } cases[] = {
      {"inside the first", 5, 0, 5, 1},
      {"apart", 20, 0, 20, 1},
      {"on another level", 5, 1, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshGraph g;
    AddBox(g, 5, 0, 5, 5, 5, 1);
    AddBox(g, c.cx, c.bottom, c.cz, c.e, c.e, 2);
    g.MergeOverlappingOutlines();
    ASSERT_EQ(g.outlines.size(), 2u);
    EXPECT_EQ(g.outlines[0]->edges.size(), 4u);
    EXPECT_EQ(g.outlines[1]->edges.size(), 4u);
    EXPECT_EQ(VertexCount(g), 8u);
  }
}

TEST(NavMeshMerge, ThreeCrossingBoxesMergeIntoOne) {
  NavMeshGraph g;
  AddBox(g, 0, 0, 0, 2, 0.5f, 1);
  AddBox(g, 0, 0, 0, 0.5f, 2, 2);
  // Spans x from 1 to 5 and so misses the second box, whose right side is at 0.5. It crosses only
  // the first box's right side, at (2, 0.25) and (2, -0.25), and joins the others through it.
  AddBox(g, 3, 0, 0, 2, 0.25f, 3);
  g.MergeOverlappingOutlines();
  ASSERT_EQ(g.outlines.size(), 1u);
  // A plus sign with a bar through its right arm: every outline vertex is on
  // the level, and every walked edge links to the next one.
  const NavPolygon* d = g.outlines[0];
  for (const NavNode* v : d->vertices) EXPECT_EQ(g.levels[0].count(v->position), 1u);
  // Written as i + 1 < size because size() - 1 would wrap round on an empty list.
  for (size_t i = 0; i + 1 < d->edges.size(); ++i)
    EXPECT_NE(NavEdge::SharedVertex(d->edges[i], d->edges[i + 1]), nullptr) << "edge " << i;
}

namespace {

struct FuzzBox {
  float cx, bottom, cz, ex, ez;
  int id;
};

// The same seed gives the same boxes within one standard library; the distributions may draw other
// numbers in another. Grid boxes use multiples of 0.5, which floats hold exactly.
std::vector<FuzzBox> RandomBoxes(unsigned seed, bool onGrid) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> count(2, 10), cell(0, 16), half(1, 4), level(0, 1);
  std::uniform_real_distribution<float> coord(0.0f, 8.0f), size(0.3f, 2.5f);
  std::vector<FuzzBox> boxes;
  const int n = count(rng);
  for (int i = 0; i < n; ++i) {
    FuzzBox b;
    if (onGrid) {
      b.cx = 0.5f * static_cast<float>(cell(rng));
      b.cz = 0.5f * static_cast<float>(cell(rng));
      b.ex = 0.5f * static_cast<float>(half(rng));
      b.ez = 0.5f * static_cast<float>(half(rng));
    } else {
      b.cx = coord(rng);
      b.cz = coord(rng);
      b.ex = size(rng);
      b.ez = size(rng);
    }
    // Bottoms are 0 or 2, so boxes land on two separate levels.
    b.bottom = static_cast<float>(level(rng) * 2);
    // Numbers start at 1 because the input points use source 0.
    b.id = i + 1;
    boxes.push_back(b);
  }
  return boxes;
}

void BuildBoxes(NavMeshGraph& g, const std::vector<FuzzBox>& boxes) {
  // Input points around the boxes, matched to no floor.
  for (float x : {-3.0f, 11.0f})
    for (float z : {-3.0f, 11.0f}) {
      // Centres lie in 0 to 8 and half sizes reach 2.5, so boxes stay within -2.5 to 10.5 and
      // these points surround them. A named variable is needed because AddVertex can change its
      // argument.
      Vector3f p(x, 0, z);
      g.AddVertex(p, 0);
    }
  for (const FuzzBox& b : boxes) AddBox(g, b.cx, b.bottom, b.cz, b.ex, b.ez, b.id);
  // The order matters: merging adds and removes vertices, so triangles must come after it, and
  // indexing needs the finished triangles.
  g.MergeOverlappingOutlines();
  g.Triangulate();
  g.IndexGraph();
}

// A failed ASSERT leaves only this function, so the caller has to look for failures itself.
void ExpectConsistent(const NavMeshGraph& g, size_t boxes, bool onGrid) {
  EXPECT_LE(g.outlines.size(), boxes);
  for (const NavPolygon* o : g.outlines) {
    EXPECT_TRUE(g.levels.count(o->levelKey));
    for (const NavNode* v : o->vertices) EXPECT_TRUE(Finite(v->position));
    for (const NavEdge& e : o->edges) {
      ASSERT_NE(e.first, nullptr);
      ASSERT_NE(e.second, nullptr);
      EXPECT_TRUE(Finite(e.first->position) && Finite(e.second->position));
    }
  }
  for (const auto& level : g.levels) {
    for (const auto& entry : level.second) {
      // The map key and the record's position are separate copies; moving one without the other
      // would make lookups miss.
      EXPECT_EQ(entry.first, entry.second->position);
      EXPECT_EQ(NavLevelKey(entry.first.y), level.first);
    }
    // Free coordinates can put two real vertices very close together, so the check is limited to
    // the grid.
    if (!onGrid) continue;
    // On a half-unit grid every crossing, shared corner and T-junction is
    // exact: no split may leave a near copy of a vertex.
    for (auto a = level.second.begin(); a != level.second.end(); ++a)
      for (auto b = std::next(a); b != level.second.end(); ++b)
        EXPECT_FALSE(NavNodesNear(a->first, b->first, 1e-3f)) << "near-duplicate vertex";
  }
  std::vector<bool> idSeen;
  for (size_t i = 0; i < g.triangles.size(); ++i) {
    const NavPolygon* t = g.triangles[i];
    EXPECT_EQ(t->id, static_cast<int>(i));
    for (const NavNode* w : t->vertices) {
      EXPECT_TRUE(Finite(w->position));
      EXPECT_TRUE(g.levels.at(NavLevelKey(w->position.y)).count(w->position));
      // A negative id would turn into a huge index below, so this has to stop the check.
      ASSERT_GE(w->id, 0);
      if (idSeen.size() <= static_cast<size_t>(w->id)) idSeen.resize(w->id + 1);
      idSeen[w->id] = true;
      for (const NavNode* u : w->neighbours) {
        EXPECT_NE(u->position, w->position);
        // Compared by position, because a neighbour list holds one record for each position and
        // that may be a different one from w.
        const bool back = std::any_of(u->neighbours.begin(), u->neighbours.end(),
                                      [&](const NavNode* n) { return n->position == w->position; });
        EXPECT_TRUE(back) << "neighbour lists are symmetric";
      }
    }
  }
  // An id that was skipped leaves its slot false.
  for (bool seen : idSeen) EXPECT_TRUE(seen) << "vertex ids run without gaps";
}

}  // namespace

TEST(NavMeshMerge, FuzzedOverlappingBoxesLeaveAConsistentGraph) {
  for (bool onGrid : {true, false}) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (onGrid ? " grid" : " free"));
      const auto boxes = RandomBoxes(seed, onGrid);
      NavMeshGraph g;
      BuildBoxes(g, boxes);
      ExpectConsistent(g, boxes.size(), onGrid);
      // Stops at the first failing scene, so the trace names a single seed out of the 300 runs.
      if (HasFailure()) return;
    }
  }
}

TEST(NavMeshMerge, RebuildingTheSameSceneGivesTheSameGraph) {
  const auto boxes = RandomBoxes(7, true);
  NavMeshGraph g;
  std::vector<navtest::TriangleRecord> first;
  size_t outlines = 0, vertices = 0;
  for (int build = 0; build < 100; ++build) {
    // Each build starts from an empty graph with newly made records, so a result that depended on
    // their addresses could differ between rounds.
    g.Clear();
    BuildBoxes(g, boxes);
    if (build == 0) {
      first = navtest::Triangles(g);
      outlines = g.outlines.size();
      vertices = VertexCount(g);
      // Without triangles the later comparisons would hold trivially.
      ASSERT_FALSE(first.empty());
      continue;
    }
    ASSERT_EQ(g.outlines.size(), outlines) << "build " << build;
    ASSERT_EQ(VertexCount(g), vertices) << "build " << build;
    ASSERT_EQ(navtest::Triangles(g), first) << "build " << build;
  }
}
