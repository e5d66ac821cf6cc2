#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Engine/Navigation/c_Pathfinding.h"
#include "tests/navigation/BuildFixture.h"
#include "tests/navigation/GraphTestUtil.h"
#include "tests/navigation/ReferenceTriangulate.h"

using navbuild::ExpectConsistent;
using navbuild::NavMeshBuildTest;
using navbuild::Triangles;
using navbuild::VertexCount;

TEST_F(NavMeshBuildTest, RebuildingTheSameSceneGivesTheSameGraphEveryTime) {
  // Two floors on levels 0 and 2, crossing obstacles on both (merged), one
  // obstacle inside another and one sharing a corner with a third.
  Floor(0, -3, 0, 5);
  Floor(2.5f, 4, 2, 4, "Platform");
  Box(" ", {-4, 0.5f, -1}, {1, 0.5f, 1});
  Box(" ", {-3, 0.5f, 0}, {1, 0.5f, 1.5f});
  Box(" ", {-6, 0.5f, 3}, {1.5f, 0.5f, 1.5f});
  Box(" ", {-6, 0.5f, 3}, {0.25f, 0.5f, 0.25f});
  Box(" ", {3, 2.5f, 2}, {1, 0.5f, 1});
  Box(" ", {5, 2.5f, 4}, {0, 0.5f, 0});
  NavMesh mesh;
  // Entered out of x order: the first build sorts them.
  mesh.InputPoints = {{9, 0, -9}, {-9, 0, 9}, {-9, 0, -9}, {9, 0, 9}};

  std::vector<navbuild::TriangleRecord> second;
  size_t outlines = 0, vertices = 0;
  for (int build = 0; build < 100; ++build) {
    mesh.graph.ClearTriangles();  // what the pathfinding caller does first
    mesh.Build();
    if (build == 0) continue;
    if (build == 1) {
      ExpectConsistent(mesh.graph);
      second = Triangles(mesh.graph);
      outlines = mesh.graph.outlines.size();
      vertices = VertexCount(mesh.graph);
      ASSERT_FALSE(second.empty());
      ASSERT_EQ(mesh.graph.levels.size(), 2u);
      continue;
    }
    ASSERT_EQ(mesh.graph.outlines.size(), outlines) << "build " << build;
    ASSERT_EQ(VertexCount(mesh.graph), vertices) << "build " << build;
    ASSERT_EQ(Triangles(mesh.graph), second) << "build " << build;
  }
}

TEST_F(NavMeshBuildTest, ABuildReadsTheBoxesAsTheyStandNow) {
  Floor(0);
  Entity* crate = Box(" ", {2, 0.5f, 2}, {0.5f, 0.5f, 0.5f});
  NavMesh mesh;
  mesh.InputPoints = Rectangle();
  mesh.Build();
  EXPECT_EQ(mesh.graph.outlines.size(), 2u);
  ASSERT_FALSE(mesh.graph.triangles.empty());

  // Moved out of the rectangle: the mesh keeps it until the next build.
  Transform(crate)->mTrans.x = 50;
  EXPECT_EQ(mesh.graph.outlines.size(), 2u);
  mesh.Build();
  EXPECT_EQ(mesh.graph.outlines.size(), 1u);
  EXPECT_TRUE(mesh.graph.triangles.empty()) << "only the floor's own vertices are left";
}

TEST_F(NavMeshBuildTest, FuzzedOverlappingBoxesAlwaysBuildAConsistentGraph) {
  // A fixed set of boxes, moved, resized and retagged for every seed: the
  // build reads them as they stand.
  std::vector<Entity*> boxes;
  for (int i = 0; i < 12; ++i) boxes.push_back(Box(" ", {0, 0, 0}));
  const char* tags[] = {"Floor", "Platform", " ", " ", " ", "Wall"};
  for (unsigned seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    const bool onGrid = seed % 2 == 0;
    std::uniform_int_distribution<int> tag(0, 5), cell(-16, 16), half(0, 8), level(0, 2);
    std::uniform_real_distribution<float> coord(-8.0f, 8.0f), size(0.0f, 4.0f), lift(0.0f, 0.9f);
    for (Entity* e : boxes) {
      e->mTag = tags[tag(rng)];
      Vector3f p, x;
      if (onGrid) {
        p = {0.5f * static_cast<float>(cell(rng)), 0, 0.5f * static_cast<float>(cell(rng))};
        x = {0.5f * static_cast<float>(half(rng)), 0.5f, 0.5f * static_cast<float>(half(rng))};
      } else {
        p = {coord(rng), 0, coord(rng)};
        x = {size(rng), 0.5f, size(rng)};
      }
      // Bottoms on levels 0, 2 and 4, a little above the level's height.
      p.y = 2.0f * static_cast<float>(level(rng)) + lift(rng) + x.y;
      Transform(e)->mTrans = p;
      Transform(e)->mScale = x;
      Collider(e)->mExtents = x;
    }
    NavMesh mesh;
    const float offsets[] = {0.5f, 0.25f, 0.0f};
    const float o = offsets[seed % 3];
    mesh.offset = {o, 0, o};
    mesh.InputPoints = Rectangle(0.0f, 9.0f);
    // Built twice: the second build starts from the first one's graph.
    for (int build = 0; build < 2; ++build) {
      mesh.Build();
      ExpectConsistent(mesh.graph);
      EXPECT_LE(mesh.graph.outlines.size(), boxes.size());
    }
    EXPECT_EQ(navtest::CompareBuildWithReference(mesh), "");
    if (HasFailure()) return;
  }
}

namespace {

// Everything a search or a caller can read of a built graph: triangles with
// their ids, corners, sources and the corners' ids, neighbours and search
// fields, the level maps and the outlines' corners.
std::string Describe(const NavMeshGraph& g) {
  std::string s;
  auto add = [&](const Vector3f& v) {
    s += std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + ";";
  };
  for (const NavPolygon* t : g.triangles) {
    s += "T" + std::to_string(t->id) + "/" + std::to_string(t->sourceId) + ":";
    for (const NavNode* w : t->vertices) {
      add(w->position);
      s += std::to_string(w->id) + "/" + std::to_string(w->sourceId) + "/" + std::to_string(w->state) + "/" +
           std::to_string(w->g) + std::to_string(w->h) + std::to_string(w->f) + (w->parent ? "P" : "-") + "[";
      for (const NavNode* n : w->neighbours) add(n->position);
      s += "]";
    }
  }
  for (const auto& level : g.levels) {
    s += "L" + std::to_string(level.first) + ":";
    for (const auto& e : level.second) add(e.first);
  }
  for (const NavPolygon* o : g.outlines) {
    s += "O:";
    for (const NavEdge& e : o->edges) {
      add(e.first->position);
      add(e.second->position);
    }
  }
  return s;
}

}  // namespace

TEST_F(NavMeshBuildTest, AKeptBuildIsTheBuildAFreshMeshMakes) {
  Floor(0, 0, 0, 8);
  Entity* a = Box(" ", {-3, 0.5f, -1}, {1, 0.5f, 1});
  Entity* b = Box(" ", {-2, 0.5f, 0}, {1, 0.5f, 1.5f});
  Entity* c = Box(" ", {4, 0.5f, 3}, {1.5f, 0.5f, 1});
  NavMesh mesh;
  mesh.InputPoints = Rectangle(0, 9);
  // Each step changes the level (or not) before the next rebuild, which
  // must equal a build of a fresh mesh over the level as it then stands.
  struct Step {
    const char* what;
    std::function<void()> change;
    bool kept;  // the build is kept: its vertices stay the same records
  } steps[] = {
      {"first build", [] {}, false},
      {"nothing changed", [] {}, true},
      {"a search dirtied the vertices",
       [&] {
         c_Pathfinding p;
         p.req.start = {-7, 0, -7};
         p.req.goal = {7, 0, 7};
         p.AStar(mesh.graph);
         for (NavPolygon* t : mesh.graph.triangles)
           for (NavNode* w : t->vertices) w->g = w->f = 5, w->state = 1;
       },
       true},
      {"a box moved", [&] { Transform(a)->mTrans.x += 0.5f; }, false},
      {"nothing changed again", [] {}, true},
      {"extents changed", [&] { Collider(b)->mExtents.z = 0.5f; }, false},
      {"a tag changed", [&] { b->mTag = "Wall"; }, false},
      {"an interface component added", [&] { engine.factory.AddComponent(c, component_type::UI, true); }, false},
      {"the offset changed", [&] { mesh.offset = {0.25f, 0, 0.25f}; }, false},
      {"an input point moved", [&] { mesh.InputPoints[3].z = 8.5f; }, false},
      {"a box added", [&] { Box(" ", {5, 0.5f, -5}, {1, 0.5f, 1}); }, false},
      {"the graph edited by hand", [&] { navtest::Vertex(mesh.graph, 1, 0, 1, 7); }, false},
      {"the graph renumbered", [&] { mesh.graph.IndexGraph(); }, false},
      {"an entity destroyed", [&] { engine.factory.QueueEntityDestroy(a->mID, a);
         engine.factory.Update();
       }, false},
      {"nothing changed at the end", [] {}, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const NavNode* before = mesh.graph.triangles.empty() ? nullptr : mesh.graph.triangles[0]->vertices[0];
    mesh.graph.ClearTriangles();
    mesh.Build();
    ASSERT_FALSE(mesh.graph.triangles.empty());
    if (step.kept) {
      EXPECT_EQ(mesh.graph.triangles[0]->vertices[0], before) << "the build was kept";
    }
    ExpectConsistent(mesh.graph);
    NavMesh fresh;
    fresh.offset = mesh.offset;
    fresh.InputPoints = mesh.InputPoints;
    fresh.Build();
    ASSERT_EQ(Describe(mesh.graph), Describe(fresh.graph));
  }
}
