/*
 * Checks two x/z calculations of the path search: whether a point lies in a triangle, decided by
 * comparing areas within a tolerance, and the estimated distance from a vertex to the goal. The
 * triangle cases pass corners as pointers into a local vector. The heuristic cases run each kind
 * with several weights and check both the returned value and the one left in the vertex.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/navigation/PathTestUtil.h"

namespace {

// The pointers refer into store, so it must outlive the result and must not grow while they are in
// use.
std::vector<NavNode*> Corners(std::vector<NavNode>& store) {
  std::vector<NavNode*> out;
  for (NavNode& n : store) out.push_back(&n);
  return out;
}

}  // namespace

TEST(PointInTriangleXZ, InsideBorderCornersAndTolerance) {
  std::vector<NavNode> right{NavNode({0, 0, 0}), NavNode({4, 0, 0}), NavNode({0, 0, 4})};
  // A thin triangle: area 0.005, below the tolerance itself.
  std::vector<NavNode> sliver{NavNode({0, 0, 0}), NavNode({10, 0, 0}), NavNode({5, 0, 0.001f})};
  struct Case {
    const char* what;
    std::vector<NavNode>* triangle;
    Vector3f point;
    bool inside;
  } cases[] = {
      {"inside", &right, {1, 0, 1}, true},
      {"height is ignored", &right, {1, 250, 1}, true},
      {"on the long edge", &right, {2, 0, 2}, true},
      {"on a short edge", &right, {3, 0, 0}, true},
      {"at a corner", &right, {4, 0, 0}, true},
      // Beyond the edge z = 0 by d the areas exceed the whole by 4d.
      {"0.002 beyond an edge: within the tolerance", &right, {2, 0, -0.002f}, true},
      {"0.003 beyond an edge: outside", &right, {2, 0, -0.003f}, false},
      {"far outside", &right, {3, 0, 3}, false},
      {"two units past the sliver's end still counts", &sliver, {12, 0, 0}, true},
      {"half a unit off the sliver", &sliver, {5, 0, 0.5f}, false},
  };
  for (Case& c : cases) EXPECT_EQ(PointInTriangleXZ(Corners(*c.triangle), c.point), c.inside) << c.what;

  // The point is the first corner itself, so only the corner count can refuse it.
  std::vector<NavNode> two{NavNode({0, 0, 0}), NavNode({1, 0, 0})};
  EXPECT_FALSE(PointInTriangleXZ(Corners(two), {0, 0, 0})) << "fewer than three corners";
}

TEST(PathHeuristic, KindsAndWeight) {
  // dx = 3, dz = 4 from the vertex to the goal; the heights differ and do not count.
  const Vector3f at(1, 7, 2);
  const float goalX = 4, goalZ = -2;
  // Three diagonal steps and 4 - 3 = 1 straight step, about 5.243.
  const float octile = static_cast<float>(3.0 * 1.414213562 + 4.0 - 3.0);
  struct Case {
    int kind;
    float weight;
    float expected;
  } cases[] = {
      {HEURISTIC_OCTILE, 1.0f, octile},
      {HEURISTIC_CHEBYSHEV, 1.0f, 4.0f},
      {HEURISTIC_MANHATTAN, 1.0f, 7.0f},
      {HEURISTIC_EUCLIDEAN, 1.0f, 5.0f},
      {HEURISTIC_OCTILE, 0.5f, static_cast<float>(octile * 0.5f)},
      {HEURISTIC_EUCLIDEAN, 2.5f, 12.5f},
      {HEURISTIC_MANHATTAN, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    NavNode v(at);
    // A value no case expects, so a call that returned the estimate without storing it would fail.
    v.h = -9.0f;
    PathRequest request;
    request.weight = c.weight;
    EXPECT_FLOAT_EQ(v.Heuristic(goalX, goalZ, c.kind, request), c.expected) << "kind " << c.kind << " weight " << c.weight;
    EXPECT_FLOAT_EQ(v.h, c.expected) << "stored, kind " << c.kind;
  }
  for (int unknown : {4, -1, 99}) {
    NavNode v(at);
    v.h = 1.25f;
    PathRequest request;
    // Applying the weight to the kept value would give 3.75 instead of 1.25.
    request.weight = 3.0f;
    EXPECT_EQ(v.Heuristic(goalX, goalZ, unknown, request), 1.25f) << "kind " << unknown;
    EXPECT_EQ(v.h, 1.25f) << "an unknown kind leaves h, unweighted";
  }
  // The mirror image gives the same value: only distances count.
  NavNode mirrored(Vector3f(7, 0, -6));
  // The weight is left at its default, which has to be 1 for the result to be 5.
  PathRequest request;
  EXPECT_FLOAT_EQ(mirrored.Heuristic(goalX, goalZ, HEURISTIC_EUCLIDEAN, request), 5.0f);
}
