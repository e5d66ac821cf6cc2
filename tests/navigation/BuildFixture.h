#pragma once
// An engine with its systems created (no window) and a one-line way to put a
// box into the level: an entity with a transform and, as asked, a graphics
// component, an AABB collider and an interface component.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/support/EngineFixture.h"

namespace navbuild {

enum Parts : unsigned { kGraphics = 1, kCollider = 2, kUI = 4, kBox = kGraphics | kCollider };

class NavMeshBuildTest : public test::EngineFixture {
 public:
  // An entity tagged `tag` at `position` whose box has half extents
  // `extents` (its transform's scale is the same, so a floor's top is
  // position.y + extents.y).
  Entity* Box(const std::string& tag, Vector3f position, Vector3f extents = Vector3f{1, 1, 1},
              unsigned parts = kBox) {
    Entity* e = engine.factory.CreateEntity();
    e->mTag = tag;
    auto* t = static_cast<c_Transform*>(engine.factory.AddComponent(e, component_type::Transform, true));
    t->mTrans = position;
    t->mScale = extents;
    if (parts & kGraphics) engine.factory.AddComponent(e, component_type::Graphics, true);
    if (parts & kCollider) Collider(e)->mExtents = extents;
    if (parts & kUI) engine.factory.AddComponent(e, component_type::UI, true);
    return e;
  }
  c_AABBCollider* Collider(Entity* e) {
    if (auto* c = e->GetComponent<c_AABBCollider>()) return c;
    return static_cast<c_AABBCollider*>(engine.factory.AddComponent(e, component_type::AABBCollider, true));
  }
  static c_Transform* Transform(Entity* e) { return e->GetComponent<c_Transform>(); }

  // A thin floor whose top is at `top`: its bottom lies 0.5 lower.
  Entity* Floor(float top, float x = 0, float z = 0, float half = 4, const std::string& tag = "Floor",
                unsigned parts = kBox) {
    return Box(tag, Vector3f{x, top - 0.25f, z}, Vector3f{half, 0.25f, half}, parts);
  }

  // The rectangle -10 < x < 10, -10 < z < 10 at height y, entered so that
  // after the sort by x point 1 has the smaller z and point 3 the larger.
  static std::vector<Vector3f> Rectangle(float y = 0, float half = 10) {
    return {{-half, y, half}, {-half, y, -half}, {half, y, -half}, {half, y, half}};
  }

  // How often `text` occurs in the engine log.
  size_t LogCount(const std::string& text) const {
    size_t n = 0;
    for (size_t at = engine.mLogText.find(text); at != std::string::npos; at = engine.mLogText.find(text, at + 1)) ++n;
    return n;
  }
};

inline bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline size_t VertexCount(const NavMeshGraph& g) {
  size_t n = 0;
  for (const auto& level : g.levels) n += level.second.size();
  return n;
}

struct TriangleRecord {
  Vector3f a, b, c;
  int sourceId;
  bool operator==(const TriangleRecord& o) const {
    return a == o.a && b == o.b && c == o.c && sourceId == o.sourceId;
  }
};

// The triangles in list order, corners in their stored order.
inline std::vector<TriangleRecord> Triangles(const NavMeshGraph& g) {
  std::vector<TriangleRecord> out;
  for (const NavPolygon* t : g.triangles)
    out.push_back({t->vertices[0]->position, t->vertices[1]->position, t->vertices[2]->position, t->sourceId});
  return out;
}

// What a finished build must hold whatever the boxes were: finite
// positions, level maps keyed by their vertices' positions and levels,
// outlines of listed vertices, triangles of three distinct vertices of more
// than one source that the levels hold, ids in order without gaps and
// neighbour lists unique by position and symmetric.
inline void ExpectConsistent(const NavMeshGraph& g) {
  for (const auto& level : g.levels) {
    for (const auto& entry : level.second) {
      ASSERT_NE(entry.second, nullptr);
      EXPECT_TRUE(Finite(entry.first));
      EXPECT_EQ(entry.first, entry.second->position);
      EXPECT_EQ(NavLevelKey(entry.first.y), level.first);
    }
  }
  for (const NavPolygon* o : g.outlines) {
    EXPECT_TRUE(g.levels.count(o->levelKey)) << "outline on a level that is gone";
    for (const NavEdge& e : o->edges) {
      ASSERT_TRUE(e.first && e.second);
      EXPECT_TRUE(Finite(e.first->position) && Finite(e.second->position));
    }
  }
  std::vector<bool> seen;
  for (size_t i = 0; i < g.triangles.size(); ++i) {
    const NavPolygon* t = g.triangles[i];
    EXPECT_EQ(t->id, static_cast<int>(i));
    ASSERT_EQ(t->vertices.size(), 3u);
    const NavNode* const* v = t->vertices.data();
    EXPECT_TRUE(v[0] != v[1] && v[1] != v[2] && v[0] != v[2]) << "triangle " << i;
    EXPECT_FALSE(v[0]->sourceId == v[1]->sourceId && v[1]->sourceId == v[2]->sourceId) << "triangle " << i;
    for (const NavNode* w : t->vertices) {
      EXPECT_TRUE(Finite(w->position));
      EXPECT_NE(w->sourceId, -1) << "a super-triangle corner survived";
      auto level = g.levels.find(NavLevelKey(w->position.y));
      ASSERT_NE(level, g.levels.end());
      EXPECT_EQ(level->second.count(w->position), 1u);
      ASSERT_GE(w->id, 0);
      if (seen.size() <= static_cast<size_t>(w->id)) seen.resize(w->id + 1);
      seen[w->id] = true;
      for (size_t a = 0; a < w->neighbours.size(); ++a) {
        const NavNode* u = w->neighbours[a];
        EXPECT_NE(u->position, w->position);
        for (size_t b = a + 1; b < w->neighbours.size(); ++b) EXPECT_NE(u->position, w->neighbours[b]->position);
        const bool back = std::any_of(u->neighbours.begin(), u->neighbours.end(),
                                      [&](const NavNode* n) { return n->position == w->position; });
        EXPECT_TRUE(back) << "neighbour lists are symmetric";
      }
    }
  }
  for (bool s : seen) EXPECT_TRUE(s) << "vertex ids run without gaps";
}

}  // namespace navbuild
