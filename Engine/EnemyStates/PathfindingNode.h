#pragma once
#include <vector>

#include "Engine/Logic/LogicStateNode.h"
#include "Engine/Math/Vector.h"

// Walks a path found over a navigation mesh. (Its behaviour comes with the
// guard states.)
class PathfindingNode : public LogicStateNode {
 public:
  explicit PathfindingNode(c_Logic* owner = nullptr);

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}

  // The waypoints still ahead, as positions: the path a search over the
  // agent's navigation mesh returned (its last entry the goal). Positions,
  // not vertices, since the next rebuild of the mesh by any agent frees the
  // vertices.
  std::vector<Vector3f> mPath;
  Vector3f goal{};
};
