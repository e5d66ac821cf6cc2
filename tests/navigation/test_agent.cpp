// Searches the way the guards make them: over a mesh of the logic system,
// rebuilt for the agent from a level made in code.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "tests/navigation/LevelFixture.h"

using pathtest::LevelTest;

namespace {

const Vector3f kStart(-8, 1, -8);
const Vector3f kGoal(8, 1, 8);

}  // namespace

TEST_F(LevelTest, GuardFindsAPathOverMeshVerticesToTheGoal) {
  BuildLevel();
  NavMesh* mesh = MakeMesh();
  c_Pathfinding* guard = Guard(kStart, 0.5f);
  const std::vector<Vector3f> path = Walk(*guard, kStart, kGoal);
  ASSERT_EQ(guard->req.result, PATH_FOUND);
  EXPECT_EQ(guard->req.path, path);
  ASSERT_GE(path.size(), 2u);
  EXPECT_EQ(path.back(), kGoal);
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    NavNode* v = pathtest::VertexAt(mesh->graph, path[i]);
    ASSERT_NE(v, nullptr) << "waypoint " << i << " is a vertex of the mesh: " << pathtest::Describe(path);
    if (i + 2 < path.size()) {
      bool linked = false;
      for (const NavNode* n : v->neighbours) linked |= n->position == path[i + 1];
      EXPECT_TRUE(linked) << "waypoints " << i << " and " << i + 1 << " are neighbours";
    }
  }
  EXPECT_TRUE(guard->openList.empty() && guard->closedList.empty());

  // The same search again, on the same build and after a fresh one.
  guard->req.start = kStart;
  EXPECT_EQ(guard->FindPath(), path) << "same build";
  EXPECT_EQ(Walk(*guard, kStart, kGoal), path) << "rebuilt";

  // Within an obstacle's outline there are no triangles.
  EXPECT_TRUE(Walk(*guard, {2, 1, 2}, kGoal).empty());
  EXPECT_EQ(guard->req.result, PATH_OFF_MESH);
}

// A search that fails leaves nothing in the lists; the next rebuild frees
// the vertices it went over and the next success resets only its own
// (AddressSanitizer reports any write into the freed ones).
TEST_F(LevelTest, FailedSearchesLeaveNothingForTheNextBuild) {
  BuildLevel();
  NavMesh* mesh = MakeMesh();
  c_Pathfinding* guard = Guard(kStart, 0.5f);
  // Two triangles apart, by hand, as the mesh's graph.
  NavMeshGraph& g = mesh->graph;
  pathtest::Triangle(g, pathtest::Vertex(g, 0, 0, 0), pathtest::Vertex(g, 1, 0, 0), pathtest::Vertex(g, 0, 0, 1));
  pathtest::Triangle(g, pathtest::Vertex(g, 5, 0, 0), pathtest::Vertex(g, 6, 0, 0), pathtest::Vertex(g, 5, 0, 1));
  g.IndexGraph();

  guard->req.start = {0.2f, 3, 0.2f};
  guard->req.goal = {5.2f, 3, 0.2f};
  EXPECT_TRUE(guard->FindPath().empty());
  EXPECT_EQ(guard->req.result, PATH_NONE);
  EXPECT_TRUE(guard->openList.empty() && guard->closedList.empty());
  guard->req.goal = {9, 3, 9};
  EXPECT_TRUE(guard->FindPath().empty());
  EXPECT_EQ(guard->req.result, PATH_OFF_MESH);
  EXPECT_TRUE(guard->openList.empty() && guard->closedList.empty());

  const std::vector<Vector3f> path = Walk(*guard, kStart, kGoal);
  EXPECT_EQ(guard->req.result, PATH_FOUND);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.back(), kGoal);
}

// Every guard searches the first mesh. A second guard's rebuild frees the
// vertices the first one's search went over; the first guard's path is
// positions and stays as it was.
TEST_F(LevelTest, AnotherGuardsRebuildLeavesAPathIntact) {
  BuildLevel();
  MakeMesh();
  c_Pathfinding* first = Guard(kStart, 0.5f);
  c_Pathfinding* second = Guard({8, 1, -8}, 1.5f);
  const std::vector<Vector3f> path = Walk(*first, kStart, kGoal);
  ASSERT_EQ(first->req.result, PATH_FOUND);
  const std::vector<Vector3f> kept = first->req.path;

  Walk(*second, {8, 1, -8}, {-8, 1, 8});
  EXPECT_EQ(second->req.result, PATH_FOUND);
  EXPECT_EQ(first->req.path, kept);
  EXPECT_EQ(path, kept);
  float length = 0;
  for (size_t i = 0; i + 1 < first->req.path.size(); ++i) {
    const Vector3f d = first->req.path[i + 1] - first->req.path[i];
    length += std::sqrt(d.x * d.x + d.z * d.z);
  }
  EXPECT_GT(length, 0.0f);
}

// A component made while there is no mesh has none and never gets one: its
// rebuild builds nothing and its searches answer 4. One made after the mesh
// searches it.
TEST_F(LevelTest, WithoutAMeshNothingIsBuiltAndSearchesAnswerFour) {
  BuildLevel();
  ASSERT_TRUE(g_s_Logic->mNavMeshes.empty());
  c_Pathfinding* early = Guard(kStart, 0.5f);
  EXPECT_EQ(early->Mesh(), nullptr);
  EXPECT_TRUE(Walk(*early, kStart, kGoal).empty());
  EXPECT_EQ(early->req.result, PATH_OFF_MESH);
  EXPECT_TRUE(g_s_Logic->mNavMeshes.empty());

  NavMesh* mesh = MakeMesh();
  EXPECT_TRUE(Walk(*early, kStart, kGoal).empty());
  EXPECT_EQ(early->req.result, PATH_OFF_MESH);
  EXPECT_TRUE(mesh->graph.levels.empty()) << "the early component built nothing";

  c_Pathfinding* late = Guard(kStart, 0.5f);
  EXPECT_EQ(late->Mesh(), mesh);
  EXPECT_FALSE(Walk(*late, kStart, kGoal).empty());
  EXPECT_EQ(late->req.result, PATH_FOUND);
}

// The request names its mesh by ID: a list without that ID leaves it without
// a mesh.
TEST_F(LevelTest, MeshIsLookedUpByIdAtEveryUse) {
  MakeMesh();
  c_Pathfinding* guard = Guard(kStart, 0.5f);
  ASSERT_NE(guard->Mesh(), nullptr);
  guard->req.meshID = 7;
  EXPECT_EQ(guard->Mesh(), nullptr);
  guard->req.start = kStart;
  guard->req.goal = kGoal;
  EXPECT_TRUE(guard->FindPath().empty());
  EXPECT_EQ(guard->req.result, PATH_OFF_MESH);
}

TEST_F(LevelTest, CopyOfASearchedComponentHoldsNoVertex) {
  BuildLevel();
  MakeMesh();
  c_Pathfinding* guard = Guard(kStart, 0.5f);
  const std::vector<Vector3f> path = Walk(*guard, kStart, kGoal);
  ASSERT_EQ(guard->req.result, PATH_FOUND);
  std::unique_ptr<c_Pathfinding> copy(static_cast<c_Pathfinding*>(guard->Clone(guard->entityID)));
  EXPECT_TRUE(copy->openList.empty() && copy->closedList.empty());
  EXPECT_EQ(copy->req.path, path);
  EXPECT_EQ(copy->Mesh(), guard->Mesh());
  EXPECT_EQ(Walk(*copy, kStart, kGoal), path);
}

// The clearance grown around every box comes from the agent's collider; a
// sphere and then a capsule override a box. The owner is found by its own
// id only (the floor, made first, has a large box).
TEST_F(LevelTest, RebuildTakesTheOffsetFromTheAgentsCollider) {
  enum : unsigned { kAabb = 1, kSphere = 2, kCapsule = 4 };
  struct Case {
    const char* what;
    unsigned parts;
    Vector3f extents;
    float sphere, capsule;
    float r;
  } cases[] = {
      {"no collider", 0, {}, 0, 0, 0},
      {"box 1 x 1", kAabb, {1, 5, 1}, 0, 0, std::sqrt(2.0f)},
      {"box 3 x 4", kAabb, {3, 1, 4}, 0, 0, 5},
      {"sphere, radius taken positive", kSphere, {}, -0.75f, 0, 0.75f},
      {"capsule", kCapsule, {}, 0, 0.5f, 0.5f},
      {"box and capsule", kAabb | kCapsule, {1, 1, 1}, 0, 0.5f, 0.5f},
      {"box and sphere", kAabb | kSphere, {1, 1, 1}, 2, 0, 2},
      {"sphere and capsule", kSphere | kCapsule, {}, 2, 0.25f, 0.25f},
      {"all three", kAabb | kSphere | kCapsule, {3, 1, 4}, 2, -1.5f, 1.5f},
  };
  BuildLevel();
  NavMesh* mesh = MakeMesh();
  for (const Case& c : cases) {
    Entity* e = factory().CreateEntity();
    if (c.parts & kAabb)
      static_cast<c_AABBCollider*>(factory().AddComponent(e, component_type::AABBCollider, true))->mExtents =
          c.extents;
    if (c.parts & kSphere)
      static_cast<c_SphereCollider*>(factory().AddComponent(e, component_type::SphereCollider, true))->mRadius =
          c.sphere;
    if (c.parts & kCapsule)
      static_cast<c_CapsuleCollider*>(factory().AddComponent(e, component_type::CapsuleCollider, true))->mRadius =
          c.capsule;
    auto* p = static_cast<c_Pathfinding*>(factory().AddComponent(e, component_type::Pathfinding, true));
    mesh->offset = {9, 9, 9};
    p->RebuildNavMeshForAgent();
    EXPECT_FLOAT_EQ(mesh->offset.x, c.r) << c.what;
    EXPECT_EQ(mesh->offset.y, 0.0f) << c.what;
    EXPECT_FLOAT_EQ(mesh->offset.z, c.r) << c.what;
    EXPECT_FALSE(mesh->graph.triangles.empty()) << c.what << ": rebuilt";
  }
  c_Pathfinding orphan;
  orphan.entityID = 999;
  orphan.RebuildNavMeshForAgent();
  EXPECT_EQ(mesh->offset, Vector3f(0, 0, 0)) << "no owner: no clearance";
}
