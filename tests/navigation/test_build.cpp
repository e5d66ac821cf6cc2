#include <gtest/gtest.h>

#include <set>

#include "Engine/Navigation/NavMesh.h"
#include "tests/navigation/BuildFixture.h"

using navbuild::ExpectConsistent;
using navbuild::NavMeshBuildTest;

namespace {

bool HasCornerAt(const NavMeshGraph& g, const Vector3f& p) {
  for (const NavPolygon* t : g.triangles)
    for (const NavNode* w : t->vertices)
      if (w->position == p) return true;
  return false;
}

}  // namespace

TEST_F(NavMeshBuildTest, FloorWithObstaclesBuildsANumberedGraph) {
  Entity* floor = Floor(0);
  Entity* crate = Box("Crate", {2, 0.5f, 2}, {0.5f, 0.5f, 0.5f});
  Entity* pillar = Box(" ", {-2, 1, -1}, {0.5f, 1, 1});
  NavMesh mesh;
  mesh.InputPoints = Rectangle();
  mesh.Build();

  const NavMeshGraph& g = mesh.graph;
  // The floor's outline and both obstacles' on level 0, none of them
  // crossing: three outlines, the input points and twelve corners.
  ASSERT_EQ(g.levels.size(), 1u);
  EXPECT_EQ(g.outlines.size(), 3u);
  ASSERT_FALSE(g.triangles.empty());
  ExpectConsistent(g);

  // The obstacles' grown corners (offset 0.5) are triangle corners.
  for (float x : {1.0f, 3.0f})
    for (float z : {1.0f, 3.0f}) EXPECT_TRUE(HasCornerAt(g, {x, 0, z})) << x << " " << z;
  for (float x : {-3.0f, -1.0f})
    for (float z : {-2.5f, 0.5f}) EXPECT_TRUE(HasCornerAt(g, {x, 0, z})) << x << " " << z;
  // Vertex sources are the boxes' entities; input points take the floor's.
  std::set<int> sources;
  for (const NavPolygon* t : g.triangles)
    for (const NavNode* w : t->vertices) sources.insert(w->sourceId);
  EXPECT_EQ(sources, (std::set<int>{static_cast<int>(floor->mID), static_cast<int>(crate->mID),
                                    static_cast<int>(pillar->mID)}));
  // Path search records start unvisited.
  for (const NavPolygon* t : g.triangles)
    for (const NavNode* w : t->vertices) {
      EXPECT_EQ(w->state, 2);
      EXPECT_FALSE(w->neighbours.empty());
    }
}

TEST_F(NavMeshBuildTest, ARectangleOnOneFloorWithoutObstaclesHasNoTriangles) {
  // Every vertex comes from the floor (the input points matched it), and no
  // triangle is made of one source.
  Floor(0);
  NavMesh mesh;
  mesh.InputPoints = Rectangle();
  mesh.Build();
  EXPECT_EQ(mesh.graph.outlines.size(), 1u);
  EXPECT_GT(navbuild::VertexCount(mesh.graph), 0u);
  EXPECT_TRUE(mesh.graph.triangles.empty());
}

TEST_F(NavMeshBuildTest, TooFewInputPointsEmptyTheGraphAndAreLoggedOnce) {
  Floor(0);
  Box(" ", {2, 0.5f, 2}, {0.5f, 0.5f, 0.5f});
  NavMesh mesh;
  mesh.ID = 7;
  const std::string line = "Not enough input points to build nav mesh 7\n";
  mesh.InputPoints = Rectangle();
  mesh.Build();
  ASSERT_FALSE(mesh.graph.triangles.empty());

  for (size_t count : {3u, 0u}) {
    SCOPED_TRACE(count);
    mesh.InputPoints = Rectangle();
    mesh.InputPoints.resize(count);
    // The previous build's triangles and outlines go; a rebuild before every
    // search logs nothing new.
    for (int request = 0; request < 3; ++request) mesh.Build();
    EXPECT_TRUE(mesh.graph.triangles.empty());
    EXPECT_TRUE(mesh.graph.outlines.empty());
    EXPECT_TRUE(mesh.graph.levels.empty());
    EXPECT_EQ(mesh.InputPoints.size(), count) << "the list is left as it is";
  }
  EXPECT_EQ(LogCount(line), 1u);

  // A good build in between lets the next refusal be logged again.
  mesh.InputPoints = Rectangle();
  mesh.Build();
  EXPECT_FALSE(mesh.graph.triangles.empty());
  mesh.InputPoints.pop_back();
  mesh.Build();
  EXPECT_EQ(LogCount(line), 2u);
}

TEST_F(NavMeshBuildTest, InputPointsTakeTheLastFloorWithinReachOfTheFirstPoint) {
  struct Case {
    const char* name;
    std::vector<float> floorTops;  // one "Floor" per entry, in id order
    float pointHeight;
    int sourceFloor;  // index into floorTops, -1 for source 0
  };
  const Case cases[] = {
      {"no floor", {}, 0.0f, -1},
      {"top level with the points", {0.0f}, 0.0f, 0},
      {"top just under 0.3 below", {0.0f}, 0.29f, 0},
      {"top just under 0.3 above", {0.0f}, -0.29f, 0},
      {"top 0.3 below is out (strict)", {0.0f}, 0.3f, -1},
      {"top 0.3 above is out (strict)", {0.0f}, -0.3f, -1},
      {"two matching floors: the larger id", {0.1f, -0.1f}, 0.0f, 1},
      {"a later floor out of reach keeps the match", {0.0f, 2.0f}, 0.0f, 0},
      {"negative heights", {-5.1f, -4.0f}, -5.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Entity*> floors;
    // Far outside the rectangle: matching the points needs no box inside it.
    for (float top : c.floorTops) floors.push_back(Floor(top, 100, 100));
    Box("Player", {0, c.pointHeight, 0});  // not a floor, whatever its height
    NavMesh mesh;
    mesh.InputPoints = Rectangle(c.pointHeight);
    const std::vector<Vector3f> stored = mesh.InputPoints;
    mesh.AssignInputPointsToLevel();
    EXPECT_EQ(mesh.InputPoints, stored) << "the stored points are not moved";
    const int expected = c.sourceFloor < 0 ? 0 : static_cast<int>(floors[c.sourceFloor]->mID);
    ASSERT_EQ(navbuild::VertexCount(mesh.graph), 4u);
    for (const auto& level : mesh.graph.levels)
      for (const auto& entry : level.second) EXPECT_EQ(entry.second->sourceId, expected);
    // Out of the way of the next case.
    for (Entity* f : floors) f->mTag = "Old";
  }
}

TEST_F(NavMeshBuildTest, TheFloorIsMatchedToPointZeroBeforeTheSort) {
  // The first point entered stands at height 0, the point of smallest x at
  // height 2. The first build matches the floor at 0; the list is then
  // sorted, so every later build matches the floor at 2.
  Entity* low = Floor(0, 100, 100);
  Entity* high = Floor(2, 100, 100);
  NavMesh mesh;
  mesh.InputPoints = {{-9, 0, 10}, {-10, 2, 10}, {-10, 2, -10}, {10, 2, -10}, {10, 2, 10}};
  auto sourceOfPoints = [&] {
    std::vector<int> ids;
    for (const auto& level : mesh.graph.levels)
      for (const auto& entry : level.second) ids.push_back(entry.second->sourceId);
    return ids;
  };
  mesh.graph.Clear();
  mesh.AssignInputPointsToLevel();
  for (int id : sourceOfPoints()) EXPECT_EQ(id, static_cast<int>(low->mID));
  mesh.Build();
  EXPECT_EQ(mesh.InputPoints[0], Vector3f(-10, 2, 10)) << "sorted by x, equal x in entry order";
  EXPECT_EQ(mesh.InputPoints[1], Vector3f(-10, 2, -10));
  EXPECT_EQ(mesh.InputPoints[2], Vector3f(-9, 0, 10));
  mesh.graph.Clear();
  mesh.AssignInputPointsToLevel();
  for (int id : sourceOfPoints()) EXPECT_EQ(id, static_cast<int>(high->mID));
}

TEST_F(NavMeshBuildTest, GrownCornersAndTheirOutlineWorkedByHand) {
  // Box at (2, 3.9, -1) with half extents (1, 0.5, 2) and offset
  // (0.5, ignored, 0.25): bottom 3.4, ex 1.5, ez 2.25.
  Entity* e = Box("Floor", {2, 3.9f, -1}, {1, 0.5f, 2});
  NavMesh mesh;
  std::vector<NavNode> corners;
  mesh.MakeGrownCorners(corners, *Transform(e), *Collider(e), {0.5f, 99, 0.25f}, true);

  // The corners were made (+,+), (-,-), (-,+), (+,-) and then sorted by x
  // (stable) by the outline pass.
  ASSERT_EQ(corners.size(), 4u);
  const Vector3f sorted[4] = {{0.5f, 3.4f, -3.25f}, {0.5f, 3.4f, 1.25f}, {3.5f, 3.4f, 1.25f}, {3.5f, 3.4f, -3.25f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(corners[i].position, sorted[i]) << i;
    EXPECT_EQ(corners[i].sourceId, 0);
    EXPECT_EQ(corners[i].state, 2);
  }
  // Level 3 was made empty, so every outline vertex sits at its height.
  ASSERT_EQ(mesh.graph.levels.size(), 1u);
  ASSERT_EQ(mesh.graph.outlines.size(), 1u);
  const NavPolygon* o = mesh.graph.outlines[0];
  EXPECT_EQ(o->levelKey, 3);
  EXPECT_EQ(o->sourceId, static_cast<int>(e->mID));
  ASSERT_EQ(o->vertices.size(), 4u);
  ASSERT_EQ(o->edges.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const Vector3f at(sorted[i].x, 3, sorted[i].z);
    EXPECT_EQ(o->vertices[i]->position, at) << i;
    EXPECT_EQ(o->vertices[i]->sourceId, static_cast<int>(e->mID));
    EXPECT_EQ(o->edges[i].first, o->vertices[i]);
    EXPECT_EQ(o->edges[i].second, o->vertices[(i + 1) % 4]);
    EXPECT_EQ(mesh.graph.levels.at(3).count(at), 1u);
  }

  // The same box as an obstacle: level 3 exists now, so it adds its outline;
  // one unit higher there is no level and it adds nothing, its corners left
  // in the order they were made.
  mesh.MakeGrownCorners(corners, *Transform(e), *Collider(e), {0.5f, 0, 0.25f}, false);
  EXPECT_EQ(mesh.graph.outlines.size(), 2u);
  Transform(e)->mTrans.y += 1;
  mesh.MakeGrownCorners(corners, *Transform(e), *Collider(e), {0.5f, 0, 0.25f}, false);
  EXPECT_EQ(mesh.graph.outlines.size(), 2u);
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_EQ(corners[0].position, Vector3f(3.5f, 4.4f, 1.25f));
  EXPECT_EQ(corners[1].position, Vector3f(0.5f, 4.4f, -3.25f));
  EXPECT_EQ(corners[2].position, Vector3f(0.5f, 4.4f, 1.25f));
  EXPECT_EQ(corners[3].position, Vector3f(3.5f, 4.4f, -3.25f));
}

TEST_F(NavMeshBuildTest, AnOutlineSharesVerticesAlreadyOnItsLevel) {
  // An input point on a box's grown corner: the outline lists that vertex
  // (of the floor's source) rather than making a second one.
  Entity* crate = Box(" ", {2, 0.5f, 2}, {0.5f, 0.5f, 0.5f});
  NavMesh mesh;
  mesh.InputPoints = Rectangle();
  mesh.AssignInputPointsToLevel();
  Vector3f onCorner(1, 0, 1);
  ASSERT_NE(mesh.graph.AddVertex(onCorner, 0), nullptr);
  mesh.CollectWalkableAndObstacles();
  ASSERT_EQ(mesh.graph.outlines.size(), 1u);
  const NavPolygon* o = mesh.graph.outlines[0];
  ASSERT_EQ(o->vertices.size(), 4u);
  EXPECT_EQ(o->vertices[0]->position, Vector3f(1, 0, 1));
  EXPECT_EQ(o->vertices[0]->sourceId, 0) << "the input point's vertex";
  EXPECT_EQ(o->sourceId, 0);
  EXPECT_EQ(o->vertices[1]->sourceId, static_cast<int>(crate->mID));
  EXPECT_EQ(navbuild::VertexCount(mesh.graph), 5u + 3u) << "five points, three new corners";
}
