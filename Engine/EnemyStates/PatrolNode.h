#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Logic/LogicStateNode.h"
#include "Engine/Math/Vector.h"

// Walks a list of waypoints back and forth. (Its behaviour comes with the
// guard states.)
class PatrolNode : public NodeOf<PatrolNode, NODE_TYPE::PATROLNODE> {
 public:
  using NodeOf::NodeOf;

  static const property::table& StaticPropertyTable();

  // Index of the current waypoint.
  int32_t point = 0;
  // Walking up the list.
  bool forward = false;
  // The waypoints, in order.
  std::vector<Vector3f> path;
};
