#pragma once
#include <vector>

#include "Engine/Logic/LogicStateNode.h"
#include "Engine/Math/Vector.h"

// Walks a path found over a navigation mesh. (Its behaviour comes with the
// guard states.)
class PathfindingNode : public NodeOf<PathfindingNode, NODE_TYPE::PATHFINDINGNODE> {
 public:
  using NodeOf::NodeOf;

  static const property::table& StaticPropertyTable();

  // The waypoints still ahead, as positions: the path a search over the
  // agent's navigation mesh returned (its last entry the goal). Positions,
  // not vertices, since the next rebuild of the mesh by any agent frees the
  // vertices.
  std::vector<Vector3f> mPath;
  Vector3f goal{};
};
