// Searches over hand-made graphs: vertices, triangles in a chosen order and
// the graph's numbering, so every expectation can be worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/navigation/PathTestUtil.h"

using pathtest::Triangle;
using pathtest::Vertex;

namespace {

// Two unit squares side by side on level 0, each cut along its rising
// diagonal:
//
//   D(0,1)---E(1,1)---F(2,1)
//     | T0 /  | T2 /  |          T0 = A B D, T1 = B E D
//     |  / T1 | / T3  |          T2 = B C E, T3 = C F E
//   A(0,0)---B(1,0)---C(2,0)     (x to the right, z up)
//
// The triangles enter the graph in the order given by `order`.
struct Strip {
  explicit Strip(std::vector<int> order = {0, 1, 2, 3}) {
    A = Vertex(g, 0, 0, 0);
    B = Vertex(g, 1, 0, 0);
    C = Vertex(g, 2, 0, 0);
    D = Vertex(g, 0, 0, 1);
    E = Vertex(g, 1, 0, 1);
    F = Vertex(g, 2, 0, 1);
    for (int i : order) {
      switch (i) {
        case 0: Triangle(g, A, B, D); break;
        case 1: Triangle(g, B, E, D); break;
        case 2: Triangle(g, B, C, E); break;
        case 3: Triangle(g, C, F, E); break;
        case 4: Triangle(g, D, A, B); break;  // T0 with its corners turned
      }
    }
    g.IndexGraph();
  }
  NavMeshGraph g;
  NavNode *A, *B, *C, *D, *E, *F;
};

int Search(c_Pathfinding& p, NavMeshGraph& g, Vector3f start, Vector3f goal) {
  p.req.start = start;
  p.req.goal = goal;
  return p.AStar(g);
}

}  // namespace

// Worked by hand (Euclidean, weight 1, start above every level): the seeds
// A, B, D enter with f = h, B has the smallest h and is expanded first,
// opening E and then C with g = 1. D comes next (h 1.77 against f 1.79 for E
// and C); E and C then tie, and the one earlier in the open list ends the
// search, since both lie in the goal triangle T3. Which one that is depends
// on B's neighbour order, that is on the order of the triangles.
TEST(PathSearch, FindsAPathAndBreaksTiesByOpenOrder) {
  struct Case {
    const char* what;
    std::vector<int> order;
    char second;
  } cases[] = {
      {"T1 before T2: E is B's neighbour before C", {0, 1, 2, 3}, 'E'},
      {"T2 before T1: C is B's neighbour before E", {0, 2, 1, 3}, 'C'},
  };
  for (const Case& c : cases) {
    Strip s(c.order);
    c_Pathfinding p;
    const Vector3f goal(1.75f, 3.5f, 0.75f);
    EXPECT_EQ(Search(p, s.g, {0.2f, 5.0f, 0.2f}, goal), PATH_FOUND) << c.what;
    const Vector3f second = c.second == 'E' ? s.E->position : s.C->position;
    EXPECT_EQ(p.req.path, (std::vector<Vector3f>{s.B->position, second, goal})) << c.what;
    EXPECT_TRUE(p.openList.empty() && p.closedList.empty()) << c.what;
    EXPECT_TRUE(pathtest::AllUnvisited(s.g)) << c.what;
  }
}

TEST(PathSearch, StartAndGoalInOneTriangleGiveTheGoalAlone) {
  Strip s;
  c_Pathfinding p;
  const Vector3f goal(0.1f, 2.0f, 0.6f);
  EXPECT_EQ(Search(p, s.g, {0.5f, 0.0f, 0.1f}, goal), PATH_SAME_TRIANGLE);
  EXPECT_EQ(p.req.path, std::vector<Vector3f>{goal});
  EXPECT_TRUE(pathtest::AllUnvisited(s.g));
}

// A start on the edge B-D lies in T0 and in T1; the first listed wins. From
// T1 the seed E lies in the goal triangle and has the smallest h.
TEST(PathSearch, StartOnASharedEdgeUsesTheFirstTriangleListed) {
  const Vector3f start(0.5f, 5.0f, 0.5f), goal(1.75f, 5.0f, 0.75f);
  {
    Strip s({0, 1, 2, 3});
    c_Pathfinding p;
    EXPECT_EQ(Search(p, s.g, start, goal), PATH_FOUND);
    EXPECT_EQ(p.req.path, (std::vector<Vector3f>{s.B->position, s.E->position, goal}));
  }
  {
    Strip s({1, 0, 2, 3});
    c_Pathfinding p;
    EXPECT_EQ(Search(p, s.g, start, goal), PATH_FOUND);
    EXPECT_EQ(p.req.path, (std::vector<Vector3f>{s.E->position, goal}));
  }
}

// Start triangle D A B, goal in T1 (which holds B and D). Off the vertices'
// level the seeds keep f = h and B (closest to the goal) is taken first; on
// level 0 (keys truncate toward zero, so -0.5 is level 0 too) every seed has
// f = 0 and the first corner, D, is taken first.
TEST(PathSearch, StartHeightDecidesWhichSeedsStartAtZero) {
  struct Case {
    float startY;
    char first;
  } cases[] = {{0.5f, 'D'}, {-0.5f, 'D'}, {0.0f, 'D'}, {1.5f, 'B'}, {-1.0f, 'B'}, {3.0e9f, 'B'}, {-3.0e9f, 'B'}};
  for (const Case& c : cases) {
    Strip s({4, 1, 2, 3});
    c_Pathfinding p;
    const Vector3f goal(0.9f, 0.0f, 0.6f);
    ASSERT_EQ(Search(p, s.g, {0.2f, c.startY, 0.2f}, goal), PATH_FOUND) << "start y " << c.startY;
    const Vector3f first = c.first == 'D' ? s.D->position : s.B->position;
    EXPECT_EQ(p.req.path, (std::vector<Vector3f>{first, goal})) << "start y " << c.startY;
  }
}

// A longer way round: a ring of eight triangles about a square hole. Every
// waypoint but the goal is a vertex, each one a neighbour of the next, and
// the first a corner of the start triangle.
TEST(PathSearch, PathRunsAlongNeighboursFromAStartCorner) {
  NavMeshGraph g;
  NavNode* o0 = Vertex(g, 0, 0, 0);
  NavNode* o1 = Vertex(g, 3, 0, 0);
  NavNode* o2 = Vertex(g, 3, 0, 3);
  NavNode* o3 = Vertex(g, 0, 0, 3);
  NavNode* i0 = Vertex(g, 1, 0, 1);
  NavNode* i1 = Vertex(g, 2, 0, 1);
  NavNode* i2 = Vertex(g, 2, 0, 2);
  NavNode* i3 = Vertex(g, 1, 0, 2);
  NavPolygon* first = Triangle(g, o0, o1, i1);
  Triangle(g, o0, i1, i0);
  Triangle(g, o1, o2, i2);
  Triangle(g, o1, i2, i1);
  Triangle(g, o2, o3, i3);
  Triangle(g, o2, i3, i2);
  Triangle(g, o3, o0, i0);
  Triangle(g, o3, i0, i3);
  g.IndexGraph();

  c_Pathfinding p;
  const Vector3f goal(1.5f, 5.0f, 2.8f);
  ASSERT_EQ(Search(p, g, {1.5f, 5.0f, 0.2f}, goal), PATH_FOUND);
  const std::vector<Vector3f>& path = p.req.path;
  ASSERT_GE(path.size(), 3u) << pathtest::Describe(path);
  EXPECT_EQ(path.back(), goal);
  bool startCorner = false;
  for (const NavNode* v : first->vertices) startCorner |= v->position == path.front();
  EXPECT_TRUE(startCorner) << pathtest::Describe(path);
  for (size_t i = 0; i + 2 < path.size(); ++i) {
    const NavNode* from = nullptr;
    for (const auto& entry : g.levels[0])
      if (entry.first == path[i]) from = entry.second;
    ASSERT_NE(from, nullptr) << "waypoint " << i << " is a vertex";
    bool linked = false;
    for (const NavNode* n : from->neighbours) linked |= n->position == path[i + 1];
    EXPECT_TRUE(linked) << "waypoints " << i << " and " << i + 1 << " are neighbours";
  }

  // Inside the hole there is no triangle.
  EXPECT_EQ(Search(p, g, {1.5f, 0.0f, 1.5f}, goal), PATH_OFF_MESH);
  EXPECT_TRUE(p.req.path.empty());
  EXPECT_TRUE(pathtest::AllUnvisited(g));
}

TEST(PathSearch, StartOrGoalOffTheMeshAnswersFour) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Vector3f on(0.2f, 0.0f, 0.2f), alsoOn(1.75f, 0.0f, 0.75f);
  struct Case {
    const char* what;
    Vector3f start, goal;
  } cases[] = {
      {"start beside the mesh", {-1, 0, 0.5f}, alsoOn},
      {"goal beside the mesh", on, {2.5f, 0, 0.5f}},
      {"NaN start", {nan, 0, 0.2f}, alsoOn},
      {"infinite start height", {0.2f, inf, 0.2f}, alsoOn},
      {"NaN goal height", on, {1.75f, nan, 0.75f}},
      {"infinite goal", on, {inf, 0, 0.75f}},
  };
  for (const Case& c : cases) {
    Strip s;
    c_Pathfinding p;
    p.req.path = {Vector3f(9, 9, 9)};
    EXPECT_EQ(Search(p, s.g, c.start, c.goal), PATH_OFF_MESH) << c.what;
    EXPECT_TRUE(p.req.path.empty()) << c.what;
    EXPECT_TRUE(p.openList.empty() && p.closedList.empty()) << c.what;
    EXPECT_TRUE(pathtest::AllUnvisited(s.g)) << c.what;
  }
}

// Two squares far apart: the open list runs dry. The search leaves nothing
// behind, and the same vertices then give the same path as a fresh graph.
TEST(PathSearch, UnconnectedGroupsAnswerTwoAndLeaveTheGraphReusable) {
  Strip s;
  NavNode* p0 = Vertex(s.g, 10, 0, 0);
  NavNode* p1 = Vertex(s.g, 11, 0, 0);
  NavNode* p2 = Vertex(s.g, 11, 0, 1);
  NavNode* p3 = Vertex(s.g, 10, 0, 1);
  Triangle(s.g, p0, p1, p2);
  Triangle(s.g, p0, p2, p3);
  s.g.IndexGraph();

  c_Pathfinding p;
  EXPECT_EQ(Search(p, s.g, {0.2f, 5, 0.2f}, {10.2f, 5, 0.8f}), PATH_NONE);
  EXPECT_TRUE(p.req.path.empty());
  EXPECT_TRUE(p.openList.empty() && p.closedList.empty());
  EXPECT_TRUE(pathtest::AllUnvisited(s.g));

  const Vector3f goal(1.75f, 5.0f, 0.75f);
  const std::vector<Vector3f> expected{s.B->position, s.E->position, goal};
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(Search(p, s.g, {0.2f, 5.0f, 0.2f}, goal), PATH_FOUND) << "round " << round;
    EXPECT_EQ(p.req.path, expected) << "round " << round;
  }
}

// An earlier search over the same vertices leaves costs and parents behind;
// a later one from elsewhere must not follow them (here the earlier search
// made B the parent of E, and the later one starts at E and reaches B).
TEST(PathSearch, LeftoverParentsFromAnEarlierSearchAreNotFollowed) {
  Strip s;
  c_Pathfinding p;
  ASSERT_EQ(Search(p, s.g, {0.2f, 5.0f, 0.2f}, {1.75f, 5.0f, 0.75f}), PATH_FOUND);
  ASSERT_EQ(s.E->parent, s.B);
  // From T3 back to T0: seeds C, F, E; E (closest) opens B and D with
  // g = 1, and D, a corner of T0, ends the search. Following the leftovers
  // instead (E's old parent B, whose new parent is E) would never end.
  const Vector3f goal(0.1f, 5.0f, 0.2f);
  EXPECT_EQ(Search(p, s.g, {1.9f, 5.0f, 0.8f}, goal), PATH_FOUND);
  EXPECT_EQ(p.req.path, (std::vector<Vector3f>{s.E->position, s.D->position, goal}))
      << pathtest::Describe(p.req.path);
}
