#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Logic/LogicStateNode.h"
#include "Engine/Math/Vector.h"

// Walks a list of waypoints back and forth. (Its behaviour comes with the
// guard states.)
class PatrolNode : public LogicStateNode {
 public:
  explicit PatrolNode(c_Logic* owner = nullptr);

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}

  // Index of the current waypoint.
  int32_t point = 0;
  // Walking up the list.
  bool forward = false;
  // The waypoints, in order.
  std::vector<Vector3f> path;
};
