#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Logic/LogicStateNode.h"
#include "Engine/Math/Vector.h"

// Walks a list of waypoints back and forth.
class PatrolNode : public NodeOf<PatrolNode, NODE_TYPE::PATROLNODE> {
 public:
  using NodeOf::NodeOf;

  static const property::table& StaticPropertyTable();

  // On reaching the current waypoint (x and z within 0.5) the body stops
  // and is pushed once toward the next one, back and forth over the list.
  // An index outside the list is taken as 0; with one waypoint the node
  // stays on it.
  void Update(float dt) override;

  // Index of the current waypoint.
  int32_t point = 0;
  // Walking up the list.
  bool forward = false;
  // The waypoints, in order.
  std::vector<Vector3f> path;
};
