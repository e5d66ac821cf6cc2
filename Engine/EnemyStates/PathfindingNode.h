#pragma once
#include <vector>

#include "Engine/Logic/LogicStateNode.h"
#include "Engine/Math/Vector.h"

// Walks a path found over a navigation mesh.
class PathfindingNode : public NodeOf<PathfindingNode, NODE_TYPE::PATHFINDINGNODE> {
 public:
  using NodeOf::NodeOf;

  static const property::table& StaticPropertyTable();

  // Without a path: rebuilds the agent's mesh and searches from the
  // entity's position to `goal`. Then walks the path as PatrolNode walks its
  // waypoints; the end of the path drops the first queued goal. Nothing
  // without a c_Pathfinding.
  void Update(float dt) override;

  // The waypoints still ahead, as positions: the path a search over the
  // agent's navigation mesh returned (its last entry the goal). Positions,
  // not vertices, since the next rebuild of the mesh by any agent frees the
  // vertices.
  std::vector<Vector3f> mPath;
  // Goals waiting; the first goes when a path ends.
  std::vector<Vector3f> mGoalQueue;
  Vector3f goal{};
};
