// The enemies' nodes by direct call: the patrol's ping-pong, a single or
// out-of-range waypoint, the lingering clock, and the path node without a
// search to make, the path node over a navigation mesh built from boxes, and
// the post's answer to a failed search.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/EnemyStates/LingeringNode.h"
#include "Engine/EnemyStates/PathfindingNode.h"
#include "Engine/EnemyStates/PatrolNode.h"
#include "Engine/EnemyStates/UnalertedState.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/c_Pathfinding.h"
#include "tests/enemy_senses/EnemyFixture.h"

namespace {

class Nodes : public test::EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    walker = Guard({0, 1, 0});
    body = EntityOf(walker)->GetComponent<c_Rigidbody>();
  }
  c_Logic* walker = nullptr;
  c_Rigidbody* body = nullptr;
};

TEST_F(Nodes, PatrolNodeGoesBackAndForthOverItsWaypoints) {
  PatrolNode node(walker);
  node.path = {{0, 1, 0}, {10, 1, 0}, {10, 1, 10}};
  std::vector<int> visited{node.point};
  for (int i = 0; i < 5; ++i) {
    const Vector3f& w = node.path[static_cast<size_t>(node.point)];
    Move(EntityOf(walker), {w.x + 0.4f, 7, w.z - 0.4f});  // within 0.5, any height
    node.Update(0.1f);
    visited.push_back(node.point);
    const Vector3f& next = node.path[static_cast<size_t>(node.point)];
    const Vector3f push = Vector3f{next.x - w.x - 0.4f, 0, next.z - w.z + 0.4f}.Normalized() * 150.0f;
    EXPECT_NEAR(body->mTotalForce.x, push.x, 1e-3f);
    EXPECT_EQ(body->mTotalForce.y, 0.0f) << "pushed in the horizontal plane";
    EXPECT_NEAR(body->mTotalForce.z, push.z, 1e-3f);
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 1, 0, 1}));
  // Not yet there: no force, the body coasts.
  body->mTotalForce = Vector3f{};
  Move(EntityOf(walker), {5, 1, 0});
  node.Update(0.1f);
  EXPECT_EQ(node.point, 1);
  EXPECT_EQ(body->mTotalForce.x, 0.0f);
}

TEST_F(Nodes, PatrolNodeTakesAnIndexOutsideItsListAsTheFirst) {
  struct Case {
    std::vector<Vector3f> path;
    int point;
    int after;
  };
  const std::vector<Case> cases = {
      {{{0, 1, 0}}, 0, 0},                 // one waypoint: stays on it
      {{{0, 1, 0}, {5, 1, 0}}, 7, 1},      // past the end
      {{{0, 1, 0}, {5, 1, 0}}, -3, 1},     // negative
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    PatrolNode node(walker);
    node.path = c.path;
    node.point = c.point;
    body->mVelocity = Vector3f{1, 0, 0};
    Move(EntityOf(walker), {0, 1, 0});
    node.Update(0.1f);
    EXPECT_EQ(node.point, c.after);
    EXPECT_EQ(body->mVelocity.x, 0.0f) << "stopped at the waypoint";
  }
  PatrolNode empty(walker);
  empty.Update(0.1f);
  EXPECT_EQ(empty.point, 0);
}

TEST_F(Nodes, LingeringNodeCounts) {
  LingeringNode node(walker);
  node.Update(0.25f);
  node.Update(0.5f);
  EXPECT_FLOAT_EQ(node.timer, 0.75f);
}

TEST_F(Nodes, PathfindingNodeWithoutAnAgentDoesNothingAndAFailedSearchSendsTheGuardHome) {
  PathfindingNode node(walker);
  node.goal = Vector3f{5, 1, 5};
  node.Update(0.1f);
  EXPECT_TRUE(node.mPath.empty());
  EXPECT_EQ(body->mTotalForce.x, 0.0f);

  auto* agent = Add<c_Pathfinding>(EntityOf(walker));
  node.mGoalQueue = {{5, 1, 5}};
  node.Update(0.1f);  // no mesh: start and goal are off it
  EXPECT_TRUE(node.mPath.empty());
  EXPECT_EQ(agent->req.result, PATH_OFF_MESH);
  EXPECT_EQ(node.mGoalQueue.size(), 1u);

  UnalertedState post(walker);
  post.OnEnter();
  EXPECT_TRUE(post.mHomeSet);
  EXPECT_EQ(EntityOf(walker)->GetComponent<c_Graphics>()->currentAnim, 0u) << "on its post: the clip stays";
  EXPECT_FALSE(post.mReturning);
  Move(EntityOf(walker), {3, 1, 0});
  post.OnEnter();
  EXPECT_TRUE(post.mReturning);
  EXPECT_EQ(EntityOf(walker)->GetComponent<c_Graphics>()->currentAnim, 7u) << "off to its post";
}

// Over a mesh built from a floor and a crate between the guard and its goal:
// the path goes round the crate, ends at the goal, survives another agent's
// rebuild (it holds positions), and walking it to the end drops the first
// queued goal.
TEST_F(Nodes, PathfindingNodeWalksAMeshPathRoundAnObstacle) {
  for (Entity* box : {Box("Floor", {0, -0.1f, 0}, {10, 0.1f, 10}, "Floor"), Box("Crate", {0, 1, 0}, {2, 1, 2})}) {
    Add<c_Graphics>(box);
  }
  NavMesh* mesh = g_s_Logic->mNavMeshes[static_cast<size_t>(g_s_Logic->CreateNavMesh())];
  mesh->InputPoints = {{-12, 0, 12}, {-12, 0, -12}, {12, 0, -12}, {12, 0, 12}};
  Entity* self = EntityOf(walker);
  const Vector3f start{-8, 1, -8}, goal{8, 1, 8};
  Move(self, start);
  c_Pathfinding* agent = Add<c_Pathfinding>(self);

  PathfindingNode node(walker);
  node.goal = goal;
  node.mGoalQueue = {goal, {1, 1, 9}};
  node.Update(1.0f / 60.0f);
  ASSERT_EQ(agent->req.result, PATH_FOUND);
  ASSERT_GE(node.mPath.size(), 2u);
  EXPECT_EQ(node.mPath.back(), goal);
  for (const Vector3f& w : node.mPath) {
    EXPECT_FALSE(std::abs(w.x) < 2.0f && std::abs(w.z) < 2.0f) << "a waypoint inside the crate";
  }
  const Vector3f first = node.mPath.front();
  const Vector3f push = Vector3f{first.x - start.x, 0, first.z - start.z}.Normalized() * 150.0f;
  EXPECT_NEAR(body->mTotalForce.x, push.x, 1e-3f);
  EXPECT_NEAR(body->mTotalForce.z, push.z, 1e-3f);

  // Another guard rebuilds the mesh: the path is kept as it was and not
  // searched again.
  const std::vector<Vector3f> path = node.mPath;
  Entity* other = Place("Enemy2", {8, 1, -8}, "Enemy");
  Add<c_CapsuleCollider>(other)->mRadius = 0.5f;
  c_Pathfinding* second = Add<c_Pathfinding>(other);
  mesh->graph.ClearTriangles();
  second->RebuildNavMeshForAgent();
  Move(self, {start.x + 0.01f, 1, start.z});
  node.Update(1.0f / 60.0f);
  EXPECT_EQ(node.mPath, path);

  for (size_t i = 0; i < path.size(); ++i) {
    Move(self, path[i]);
    node.Update(1.0f / 60.0f);
  }
  EXPECT_TRUE(node.mPath.empty());
  EXPECT_EQ(node.mGoalQueue, (std::vector<Vector3f>{{1, 1, 9}}));
  EXPECT_EQ(body->mVelocity.x, 0.0f);
  EXPECT_EQ(body->mTotalForce.x, 0.0f);
}

}  // namespace
