/*
 * Searches for a path whenever none is held, then follows it by single pushes rather than constant
 * steering. Reaching the front waypoint removes it, stops the body and pushes toward the next, so
 * mPath shrinks from the front until a new search is due.
 */
#include "Engine/EnemyStates/PathfindingNode.h"

#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/c_Pathfinding.h"

const property::table& PathfindingNode::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<PathfindingNode>("PathfindingNode",
      property::Member<&PathfindingNode::goal>("goal").Help("PathfindingNode"));
  return table;
}

namespace {
constexpr float kReach = 0.5f;
constexpr float kPush = 150.0f;
}  // namespace

void PathfindingNode::Update(float dt) {
  (void)dt;
  Entity* self = enemy::OwnerOf(mOwner);
  c_Pathfinding* agent = GetPathfinding(self);
  if (!agent) return;
  if (mPath.empty()) {
    if (NavMesh* mesh = agent->Mesh()) mesh->graph.ClearTriangles();
    agent->RebuildNavMeshForAgent();
    // The start is also used at the end of this method: while the entity still stands there, it
    // has not begun to move and gets pushed.
    agent->req.start = enemy::PositionOf(self);
    agent->req.goal = goal;
    mPath = agent->FindPath();
  }
  if (!enemy::BodyOf(self) || mPath.empty()) return;
  const Vector3f p = enemy::PositionOf(self);
  const Vector3f w = mPath.front();
  const float dx = p.x - w.x, dz = p.z - w.z;
  // Height is ignored: offsets of 0.4 and -0.4 count as reached, an offset of exactly 0.5 does
  // not.
  if (dx > -kReach && dx < kReach && dz > -kReach && dz < kReach) {
    mPath.erase(mPath.begin());
    enemy::ZeroBody(self);
    if (mPath.empty()) {
      if (!mGoalQueue.empty()) mGoalQueue.erase(mGoalQueue.begin());
      return;
    }
    enemy::PushTowardFlat(self, mPath.front(), kPush);
    return;
  }
  // A path just found gets the agent going.
  if (p.x == agent->req.start.x && p.z == agent->req.start.z) enemy::PushTowardFlat(self, w, kPush);
}
