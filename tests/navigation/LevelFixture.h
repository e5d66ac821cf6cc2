#pragma once
// An engine with its systems (no window), one navigation mesh over the
// rectangle -12 < x, z < 12, and helpers to put boxes and guards into the
// level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/c_Pathfinding.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/navigation/PathTestUtil.h"
#include "tests/navigation/ReferenceTriangulate.h"
#include "tests/support/EngineFixture.h"

namespace pathtest {

class LevelTest : public test::EngineFixture {
 protected:
  // A mesh whose input points span -12 < x, z < 12 at height 0 (after the
  // build's sort by x, point 1 holds the smaller z and point 3 the larger).
  NavMesh* MakeMesh() {
    const int id = g_s_Logic->CreateNavMesh();
    NavMesh* mesh = g_s_Logic->mNavMeshes[static_cast<size_t>(id)];
    mesh->InputPoints = {{-12, 0, 12}, {-12, 0, -12}, {12, 0, -12}, {12, 0, 12}};
    return mesh;
  }

  // A box seen by the mesh build: transform, graphics and an AABB collider
  // with the given half extents.
  Entity* Box(const std::string& tag, Vector3f position, Vector3f extents) {
    Entity* e = factory().CreateEntity();
    e->mTag = tag;
    auto* t = static_cast<c_Transform*>(factory().AddComponent(e, component_type::Transform, true));
    t->mTrans = position;
    t->mScale = extents;
    factory().AddComponent(e, component_type::Graphics, true);
    static_cast<c_AABBCollider*>(factory().AddComponent(e, component_type::AABBCollider, true))->mExtents = extents;
    return e;
  }

  // The floor (top at 0, bottom on level 0) and four obstacles standing on it.
  void BuildLevel() {
    Box("Floor", {0, -0.1f, 0}, {10, 0.1f, 10});
    Box("", {-4, 1, -3}, {1, 1, 3});
    Box("", {2, 1, 2}, {2, 1, 1});
    Box("", {5, 1, -5}, {1, 1, 1});
    Box("", {-3, 1, 6}, {3, 1, 0.5f});
  }

  // A guard: tagged "Enemy" (never part of the mesh), a capsule of the given
  // radius and a pathfinding component.
  c_Pathfinding* Guard(Vector3f position, float radius) {
    Entity* e = factory().CreateEntity();
    e->mTag = "Enemy";
    auto* t = static_cast<c_Transform*>(factory().AddComponent(e, component_type::Transform, true));
    t->mTrans = position;
    static_cast<c_CapsuleCollider*>(factory().AddComponent(e, component_type::CapsuleCollider, true))->mRadius =
        radius;
    return static_cast<c_Pathfinding*>(factory().AddComponent(e, component_type::Pathfinding, true));
  }

  // The guards' calling order: empty the triangles, rebuild, set start and
  // goal, search.
  static std::vector<Vector3f> Walk(c_Pathfinding& p, Vector3f start, Vector3f goal) {
    if (NavMesh* mesh = p.Mesh()) mesh->graph.ClearTriangles();
    p.RebuildNavMeshForAgent();
    p.req.start = start;
    p.req.goal = goal;
    return p.FindPath();
  }
};

// The vertex of the graph at exactly this position, or null.
inline NavNode* VertexAt(NavMeshGraph& g, const Vector3f& at) {
  if (!NavLevelKeyDefined(at.y)) return nullptr;
  auto level = g.levels.find(NavLevelKey(at.y));
  if (level == g.levels.end()) return nullptr;
  auto it = level->second.find(at);
  return it == level->second.end() ? nullptr : it->second;
}

}  // namespace pathtest
