#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/navigation/BuildFixture.h"
#include "tests/navigation/ReferenceTriangulate.h"

using navbuild::kBox;
using navbuild::kCollider;
using navbuild::kGraphics;
using navbuild::kUI;

namespace {

// A small scene and the entities whose boxes a build collects from it, in
// the order their outlines enter the graph.
struct CollectCase {
  const char* name;
  float pointHeight;
  std::function<std::vector<Entity*>(navbuild::NavMeshBuildTest&)> scene;
};

class NavMeshCollect : public navbuild::NavMeshBuildTest, public ::testing::WithParamInterface<CollectCase> {};

// A crate-sized obstacle standing on height `bottom`.
Entity* Crate(navbuild::NavMeshBuildTest& t, float x, float bottom, float z, const std::string& tag = " ",
              unsigned parts = kBox) {
  return t.Box(tag, {x, bottom + 0.5f, z}, {0.5f, 0.5f, 0.5f}, parts);
}
// A thin walkable box 4 wide whose top is at `top` (bottom 0.5 lower).
Entity* FloorAt(navbuild::NavMeshBuildTest& t, float top, float x, float z, const std::string& tag = "Floor",
                unsigned parts = kBox) {
  return t.Floor(top, x, z, 2, tag, parts);
}

const float kInf = std::numeric_limits<float>::infinity();

const CollectCase kCases[] = {
    {"WalkablesFirstLastMetFirstThenObstaclesInOrder", 0,
     [](auto& t) {
       Entity* a = Crate(t, 5, 0, 5);
       Entity* f = FloorAt(t, 0, -5, -5);
       Entity* b = Crate(t, -5, 0, 5);
       Entity* p = FloorAt(t, 0, 5, -5, "Platform");
       return std::vector<Entity*>{p, f, a, b};
     }},
    {"TagsAreComparedExactly", 0,
     [](auto& t) {
       Entity* lower = FloorAt(t, 0, -5, -5, "floor");  // an obstacle
       Entity* f = FloorAt(t, 0, 5, 5);
       return std::vector<Entity*>{f, lower};
     }},
    {"EnemyPlayerAndWallAreNeverCollected", 0,
     [](auto& t) {
       Crate(t, 5, 0, 5, "Enemy");
       Crate(t, -5, 0, 5, "Player");
       Crate(t, 5, 0, -5, "Wall");
       FloorAt(t, 0, -5, -5, "Wall");
       Entity* o = Crate(t, 0, 0, 0);
       return std::vector<Entity*>{o};
     }},
    {"OnlyBoxesWithGraphicsAndWithoutInterface", 0,
     [](auto& t) {
       Crate(t, 5, 0, 5, " ", kCollider);
       Crate(t, -5, 0, 5, " ", kBox | kUI);
       FloorAt(t, 0, 5, -5, "Floor", kBox | kUI);
       FloorAt(t, 0, -5, -5, "Platform", kCollider);
       Entity* o = Crate(t, 0, 0, 0);
       return std::vector<Entity*>{o};
     }},
    {"TheRectangleBorderIsOutside", 0,
     [](auto& t) {
       Crate(t, -10, 0, 0);
       Crate(t, 10, 0, 0);
       Crate(t, 0, 0, -10);
       Crate(t, 0, 0, 10);
       FloorAt(t, 0, -10, 5);
       Entity* in = Crate(t, -9.99f, 0, 9.99f);
       return std::vector<Entity*>{in};
     }},
    {"BoxesWithoutAColliderArePassedOver", 0,
     [](auto& t) {
       Crate(t, 5, 0, 5, " ", kGraphics);
       Crate(t, -5, 0, 5, "Floor", kGraphics);
       Crate(t, 5, 0, -5, "Platform", kGraphics);
       Entity* o = Crate(t, 0, 0, 0);
       return std::vector<Entity*>{o};
     }},
    {"ObstaclesOnlyOnLevelsThatExist", 0,
     [](auto& t) {
       // Walkable boxes go first, so the platform met last makes level 3
       // before the first crate is looked at; nothing makes level 7.
       Entity* a = Crate(t, 5, 3, 5);
       Entity* o = Crate(t, 0, 0.9f, 0);                  // level 0
       Entity* p = FloorAt(t, 3.5f, -5, -5, "Platform");  // bottom 3.0
       Crate(t, 5, 7, -5);
       return std::vector<Entity*>{p, a, o};
     }},
    {"NegativeHeightsTruncateTowardZero", -1.5f,
     [](auto& t) {
       Entity* a = Crate(t, 5, -1.9f, 5);  // level -1, made by the points
       Crate(t, -5, -0.9f, 5);             // level 0: none
       Crate(t, 5, -2.1f, -5);             // level -2: none
       Entity* f = FloorAt(t, -2.5f, -5, -5);  // bottom -3.0: makes level -3
       Entity* b = Crate(t, 0, -3.5f, 0);      // level -3
       return std::vector<Entity*>{f, a, b};
     }},
    {"BoxesWithoutAFinitePositionExtentOrLevelArePassedOver", 0,
     [](auto& t) {
       FloorAt(t, 3e9f, 5, 5);  // its level has no int key
       t.Collider(Crate(t, -5, 0, 5))->mExtents.x = kInf;
       t.Collider(Crate(t, 5, 0, -5))->mExtents.z = std::numeric_limits<float>::quiet_NaN();
       t.Transform(Crate(t, -5, 0, -5))->mTrans.y = -kInf;
       t.Transform(Crate(t, -2, 0, -2))->mTrans.x = std::numeric_limits<float>::quiet_NaN();
       Entity* o = Crate(t, 0, 0, 0);
       return std::vector<Entity*>{o};
     }},
};

}  // namespace

TEST_P(NavMeshCollect, CollectsTheExpectedBoxesInOrder) {
  const CollectCase& c = GetParam();
  const std::vector<Entity*> expected = c.scene(*this);
  NavMesh mesh;
  mesh.InputPoints = Rectangle(c.pointHeight);
  mesh.AssignInputPointsToLevel();
  mesh.CollectWalkableAndObstacles();
  std::vector<int> got, want;
  for (const NavPolygon* o : mesh.graph.outlines) {
    got.push_back(o->sourceId);
    EXPECT_EQ(o->vertices.size(), 4u);
  }
  for (const Entity* e : expected) want.push_back(static_cast<int>(e->mID));
  EXPECT_EQ(got, want);
  // A whole build of the same scene ends and leaves a sound graph.
  mesh.Build();
  navbuild::ExpectConsistent(mesh.graph);
  EXPECT_EQ(navtest::CompareBuildWithReference(mesh), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, NavMeshCollect, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
