/*
 * Checks the building blocks of the navigation graph one at a time. Vertices go into maps grouped
 * by an integer level key, outlines and triangles point at those vertices, and indexing then
 * numbers the triangles and fills the neighbour lists. The small edge and angle queries are tested
 * on hand-made nodes without a graph. The last tests cover the debug lines and what each kind of
 * clearing leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Engine/Graphics/s_Graphics.h"
#include "tests/navigation/GraphTestUtil.h"

using navtest::Vertex;

// The key is the height cut to an integer, so 2.7 and 2.5 both belong to level 2. The first vertex
// stays at 2.7, while the second is moved from 2.5 to 2.0.
TEST(NavMeshGraphVertex, FirstVertexOfALevelKeepsItsHeightLaterOnesTakeTheKey) {
  NavMeshGraph g;
  Vector3f first(1.0f, 2.7f, 1.0f);
  NavNode* a = g.AddVertex(first, 7);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->position, Vector3f(1.0f, 2.7f, 1.0f));
  EXPECT_EQ(first.y, 2.7f);
  EXPECT_EQ(a->sourceId, 7);
  EXPECT_EQ(a->id, 0);
  EXPECT_EQ(a->state, 2);
  EXPECT_EQ(a->parent, nullptr);
  EXPECT_TRUE(a->neighbours.empty());

  Vector3f second(3.0f, 2.5f, 1.0f);
  NavNode* b = g.AddVertex(second, 8);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->position, Vector3f(3.0f, 2.0f, 1.0f));
  EXPECT_EQ(second, Vector3f(3.0f, 2.0f, 1.0f)) << "the caller's point is moved onto the level too";
  // The count comes first because levels[2] would insert an empty level if the key were missing.
  ASSERT_EQ(g.levels.size(), 1u);
  EXPECT_EQ(g.levels.begin()->first, 2);
  EXPECT_EQ(g.levels[2].size(), 2u);
}

TEST(NavMeshGraphVertex, RefusedPointsAddNothing) {
  NavMeshGraph g;
  ASSERT_NE(Vertex(g, 1.0f, 2.7f, 1.0f, 1), nullptr);
  ASSERT_NE(Vertex(g, 3.0f, 2.0f, 1.0f, 1), nullptr);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The exact position must be looked up before the height is changed: (1, 2, 1) is not a vertex
  // yet, so moving 2.7 to 2 first would add a third one. Point (3, 2.9, 1) is the opposite case
  // and only collides after the move. A NaN coordinate would break the ordering of a
  // position-keyed map, and converting 3.0e9 to int is undefined.
  struct Case {
    const char* what;
    Vector3f point;
  } cases[] = {
      {"the same exact position", {1.0f, 2.7f, 1.0f}},
      {"a position that lands on a vertex once moved to the key", {3.0f, 2.9f, 1.0f}},
      {"a NaN x", {nan, 2.0f, 0.0f}},
      {"an infinite z", {0.0f, 2.0f, inf}},
      {"a NaN height", {0.0f, nan, 0.0f}},
      {"a height beyond the int range", {0.0f, 3.0e9f, 0.0f}},
      {"a depth beyond the int range", {0.0f, -3.0e9f, 0.0f}},
  };
  for (const Case& c : cases) {
    // AddVertex may write the adjusted height back into its argument, so each case passes a copy.
    Vector3f p = c.point;
    EXPECT_EQ(g.AddVertex(p, 2), nullptr) << c.what;
  }
  EXPECT_EQ(g.levels.size(), 1u);
  EXPECT_EQ(g.levels[2].size(), 2u);
  // The refused duplicate carried source 2; the existing vertex must not take it over.
  EXPECT_EQ(g.levels[2].at(Vector3f(1.0f, 2.7f, 1.0f))->sourceId, 1);
}

// Truncation makes level 0 cover heights from just above -1 to just below 1, twice the span of
// other levels. Rounding down would put -0.5 on level -1 instead.
TEST(NavMeshGraphVertex, LevelKeysTruncateTowardZero) {
  NavMeshGraph g;
  ASSERT_NE(Vertex(g, 0, -0.5f, 0, 1), nullptr);
  ASSERT_NE(Vertex(g, 1, 0.5f, 0, 1), nullptr);
  ASSERT_NE(Vertex(g, 2, -1.5f, 0, 1), nullptr);
  // The lowest int is exactly representable as a float and is still accepted as a key.
  ASSERT_NE(Vertex(g, 3, -2147483648.0f, 0, 1), nullptr);
  ASSERT_EQ(g.levels.size(), 3u);
  EXPECT_EQ(g.levels[0].size(), 2u) << "-0.5 and 0.5 share level 0";
  EXPECT_EQ(g.levels[0].at(Vector3f(1, 0, 0))->position.y, 0.0f);
  EXPECT_EQ(g.levels[-1].size(), 1u);
  // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
  // applied.
  EXPECT_EQ(g.levels.begin()->first, -2147483647 - 1);
}

TEST(NavMeshGraphPolygon, OutlineListsTheLevelVerticesAndClosesItsEdges) {
  NavMeshGraph g;
  // An input point already holds one corner's position: the outline uses it.
  NavNode* shared = Vertex(g, 0, 0, 0, 4);
  // Centre (1, 1) with half sizes 1 and 1 on level 0 gives the corners (0, 0) to (2, 2). The box's
  // own source is 9, but its first corner is the existing vertex of source 4.
  NavPolygon* box = navtest::AddBox(g, 1, 0, 1, 1, 1, 9);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(g.outlines.size(), 1u);
  EXPECT_EQ(g.outlines[0], box);
  ASSERT_EQ(box->vertices.size(), 4u);
  EXPECT_EQ(box->vertices[0], shared);
  EXPECT_EQ(box->sourceId, 4) << "the first vertex's source";
  EXPECT_EQ(box->levelKey, 0);
  EXPECT_EQ(box->vertices[1]->position, Vector3f(0, 0, 2));
  EXPECT_EQ(box->vertices[2]->position, Vector3f(2, 0, 2));
  EXPECT_EQ(box->vertices[3]->position, Vector3f(2, 0, 0));
  ASSERT_EQ(box->edges.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(box->edges[i].first, box->vertices[i]);
    EXPECT_EQ(box->edges[i].second, box->vertices[(i + 1) % 4]);
    EXPECT_FALSE(box->edges[i].shared);
    EXPECT_FALSE(box->edges[i].visited);
  }
  // Three new vertices and the reused one; a second record at (0, 0, 0) would make five.
  EXPECT_EQ(g.levels[0].size(), 4u);

  // Positions without a vertex are left out rather than listed as null.
  NavPolygon* partial = g.AddPolygon({{0, 0, 0}, {5, 0, 5}, {0, 7, 0}, {2, 0, 2}});
  // No vertex stands at (5, 0, 5), and (0, 7, 0) asks for a level that does not exist. Only (0, 0,
  // 0) and (2, 0, 2) remain.
  ASSERT_EQ(partial->vertices.size(), 2u);
  // The outline is closed even with two vertices: one edge there and one back.
  EXPECT_EQ(partial->edges.size(), 2u);
}

// The default distance is 0.3, and both the x and the z difference must be below it. In the last
// case x differs by only 0.1 but z by 0.5, so the points are not near.
TEST(NavMeshGraphSmallOps, NearIsStrictOnXAndZAndIgnoresY) {
  struct Case {
    Vector3f a, b;
    bool near;
  } cases[] = {
      {{0, 0, 0}, {0.29f, 100, -0.29f}, true},
      {{0, 0, 0}, {0.3f, 0, 0}, false},
      {{0, 0, 0}, {0, 0, -0.3f}, false},
      {{5, 1, 5}, {5.1f, -1, 5.5f}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NavNodesNear(c.a, c.b), c.near);
    EXPECT_EQ(NavNodesNear(c.b, c.a), c.near);
  }
  // A third argument replaces the default distance: 0.9 is near within 1.0.
  EXPECT_TRUE(NavNodesNear({0, 0, 0}, {0.9f, 0, 0}, 1.0f));
}

TEST(NavMeshGraphSmallOps, EdgeEndpointQueries) {
  // aNear is a separate record within 0.3 of a on x and z, which shows that endpoints are matched
  // by closeness and not by address. The edge from a to shortEnd is only 0.2 long, so both of its
  // ends can match one point.
  NavNode a({0, 0, 0}), b({2, 0, 0}), c({2, 0, 2}), aNear({0.1f, 5, 0.1f}), shortEnd({0.2f, 0, 0});
  NavEdge ab(&a, &b), bc(&b, &c), ca(&c, &a), tiny(&a, &shortEnd);

  EXPECT_EQ(NavEdge::SharedVertex(ab, bc), &b);
  EXPECT_EQ(NavEdge::SharedVertex(ab, ca), &a);
  EXPECT_EQ(NavEdge::SharedVertex(bc, ab), &b);
  NavNode far1({9, 0, 9}), far2({8, 0, 8});
  EXPECT_EQ(NavEdge::SharedVertex(ab, NavEdge(&far1, &far2)), nullptr);

  EXPECT_EQ(NavEdge::EndpointAt(ab, {0.1f, 0, 0}), &a);
  EXPECT_EQ(NavEdge::EndpointAt(ab, {5, 0, 5}), nullptr);
  // Both ends near the point: the second wins.
  EXPECT_EQ(NavEdge::EndpointAt(tiny, {0.1f, 0, 0}), &shortEnd);

  EXPECT_EQ(NavEdge::OtherEndpoint(ab, &aNear), &b);
  EXPECT_EQ(NavEdge::OtherEndpoint(ab, &b), &a);
  EXPECT_EQ(NavEdge::OtherEndpoint(ab, &c), nullptr);
  EXPECT_EQ(NavEdge::OtherEndpoint(ab, nullptr), nullptr);
  // Both ends near v: the first counts as v.
  EXPECT_EQ(NavEdge::OtherEndpoint(tiny, &a), &shortEnd);
}

TEST(NavMeshGraphSmallOps, EdgeDirectionsAndVertexNear) {
  NavNode pivot({1, 0, 1}), east({3, 0, 1}), north({1, 4, 2}), west({0, 0, 1}), away({7, 0, 7});
  // The pivot is the second end of toNorth and the first end of the other two, so directions must
  // be taken outward from the pivot whichever end it is. The loose edge does not touch it.
  const NavEdge toEast(&pivot, &east), toNorth(&north, &pivot), toWest(&pivot, &west), loose(&away, &east);
  // From +x to +z is a quarter turn counter-clockwise on x/z; y plays no part.
  EXPECT_NEAR(NavEdgeDirections(toNorth, toEast, &pivot), 90.0f, 1e-4f);
  // The result is the first edge's angle minus the second's, brought into 0 to 360: 0 - 90 becomes
  // 270. Swapping the arguments therefore changes the answer.
  EXPECT_NEAR(NavEdgeDirections(toEast, toNorth, &pivot), 270.0f, 1e-4f);
  EXPECT_NEAR(NavEdgeDirections(toWest, toEast, &pivot), 180.0f, 1e-4f);
  EXPECT_EQ(NavEdgeDirections(toEast, toEast, &pivot), 0.0f);
  // -1 lies outside the range of angles and marks an edge that does not end at the pivot, in
  // either argument.
  EXPECT_EQ(NavEdgeDirections(loose, toEast, &pivot), -1.0f);
  EXPECT_EQ(NavEdgeDirections(toEast, loose, &pivot), -1.0f);

  NavPolygon t(&pivot, &east, &north);
  // The point is 0.2 from east on both x and z. The next one lies halfway between pivot and east,
  // a full unit from each.
  EXPECT_TRUE(NavPolygon::HasVertexNear(t, {3.2f, -9, 1.2f}));
  EXPECT_FALSE(NavPolygon::HasVertexNear(t, {2, 0, 1}));
}

TEST(NavMeshGraphSmallOps, TriangleTakesTheCommonSourceOrZero) {
  NavNode a({0, 0, 0}), b({1, 0, 0}), c({0, 0, 1});
  a.sourceId = b.sourceId = c.sourceId = 5;
  NavPolygon same(&a, &b, &c);
  EXPECT_EQ(same.sourceId, 5);
  ASSERT_EQ(same.edges.size(), 3u);
  EXPECT_EQ(same.edges[2].first, &c);
  EXPECT_EQ(same.edges[2].second, &a);
  c.sourceId = 6;
  // One differing corner is enough to drop the common source.
  EXPECT_EQ(NavPolygon(&a, &b, &c).sourceId, 0);
}

namespace {
// Two triangles over the square (0,0)-(2,2) sharing the diagonal (0,0)-(2,2).
void BuildSquare(NavMeshGraph& g) {
  Vertex(g, 0, 0, 0, 1);
  Vertex(g, 0, 0, 2, 2);
  Vertex(g, 2, 0, 0, 3);
  Vertex(g, 2, 0, 2, 4);
  g.Triangulate();
}
}  // namespace

TEST(NavMeshGraphIndex, NumbersInListOrderAndListsEachNeighbourPositionOnce) {
  NavMeshGraph g;
  BuildSquare(g);
  ASSERT_EQ(g.triangles.size(), 2u);
  g.IndexGraph();
  g.IndexGraph();  // numbering again changes nothing

  int expectedVertexId = 0;
  std::vector<const NavNode*> seen;
  for (size_t i = 0; i < g.triangles.size(); ++i) {
    EXPECT_EQ(g.triangles[i]->id, static_cast<int>(i));
    for (const NavNode* w : g.triangles[i]->vertices) {
      // A vertex is numbered when it first appears, walking the triangles in list order and each
      // one's corners in order; later appearances keep that number.
      if (std::find(seen.begin(), seen.end(), w) != seen.end()) continue;
      seen.push_back(w);
      EXPECT_EQ(w->id, expectedVertexId++);
    }
  }
  EXPECT_EQ(expectedVertexId, 4);

  const NavNode* corner = g.levels[0].at(Vector3f(0, 0, 0));
  const NavNode* lone = g.levels[0].at(Vector3f(0, 0, 2));
  // The diagonal's ends are in both triangles: three neighbours, each once.
  ASSERT_EQ(corner->neighbours.size(), 3u);
  for (const NavNode* n : corner->neighbours) {
    EXPECT_NE(n, corner);
    EXPECT_EQ(std::count(corner->neighbours.begin(), corner->neighbours.end(), n), 1);
  }
  // This corner is in one triangle only, so the corner across the diagonal is not its neighbour.
  EXPECT_EQ(lone->neighbours.size(), 2u);
  for (const NavNode* n : lone->neighbours) EXPECT_NE(n->position, Vector3f(2, 0, 0));
}

TEST(NavMeshGraphIndex, NeighboursAreUniqueByPositionAcrossRecords) {
  // Two records at one position (a vertex that left the map and a new one at
  // the same place) count once in a neighbour list.
  NavNode a({0, 0, 0}), b({1, 0, 0}), b2({1, 0, 0}), c({0, 0, 1});
  NavMeshGraph g;
  g.triangles.push_back(new NavPolygon(&a, &b, &c));
  g.triangles.push_back(new NavPolygon(&a, &c, &b2));
  g.IndexGraph();
  EXPECT_EQ(a.neighbours.size(), 2u);
  // Numbering goes by record although neighbours go by position: a, b and c take 0 to 2 and b2
  // gets its own 3.
  EXPECT_EQ(b2.id, 3);
  g.ClearTriangles();  // the records above belong to the test
}

TEST(NavMeshGraphDraw, AppendsEveryTriangleEdgeRaisedByOne) {
  s_Graphics graphics;
  // DrawDebug reaches the renderer through this global, so the local one is put in its place and
  // taken out again before it goes out of scope.
  s_Graphics* previous = g_s_Graphics;
  g_s_Graphics = &graphics;
  static_assert(sizeof(graphics.debugLines[0]) == 24);
  // A line already in the list shows that drawing appends instead of replacing.
  graphics.debugLines.push_back({Vector3f(9, 9, 9), Vector3f(9, 9, 9)});

  NavMeshGraph g;
  BuildSquare(g);
  g.DrawDebug();
  // Two triangles give six lines after the existing one; the shared diagonal is drawn twice.
  ASSERT_EQ(graphics.debugLines.size(), 1u + 3u * g.triangles.size());
  size_t line = 1;
  for (const NavPolygon* t : g.triangles) {
    for (size_t i = 0; i < 3; ++i, ++line) {
      EXPECT_EQ(graphics.debugLines[line][0], t->vertices[i]->position + Vector3f(0, 1, 0));
      EXPECT_EQ(graphics.debugLines[line][1], t->vertices[(i + 1) % 3]->position + Vector3f(0, 1, 0));
    }
  }
  g_s_Graphics = previous;
  g.DrawDebug();  // without a renderer nothing happens
}

TEST(NavMeshGraphClear, ClearTrianglesKeepsVerticesAndOutlinesClearEmptiesAll) {
  NavMeshGraph g;
  navtest::AddBox(g, 1, 0, 1, 1, 1, 1);
  // A vertex of a second source outside the box, so that triangles can have corners of differing
  // sources.
  Vertex(g, 5, 0, 5, 2);
  g.Triangulate();
  ASSERT_FALSE(g.triangles.empty());
  const size_t vertices = navtest::VertexCount(g);
  g.ClearTriangles();
  EXPECT_TRUE(g.triangles.empty());
  EXPECT_EQ(g.outlines.size(), 1u);
  EXPECT_EQ(navtest::VertexCount(g), vertices);
  // Triangles are built again so that Clear has something to remove from each of the three
  // containers.
  g.Triangulate();
  g.Clear();
  EXPECT_TRUE(g.triangles.empty());
  EXPECT_TRUE(g.outlines.empty());
  EXPECT_TRUE(g.levels.empty());
  // The graph is usable again after a clear.
  EXPECT_NE(Vertex(g, 0, 0, 0, 1), nullptr);
}
