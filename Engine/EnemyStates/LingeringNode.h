#pragma once
#include "Engine/Logic/LogicStateNode.h"

// Waits in place. (Its behaviour comes with the guard states.)
class LingeringNode : public LogicStateNode {
 public:
  explicit LingeringNode(c_Logic* owner = nullptr);

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}

  // Seconds spent in the node.
  float timer = 0.0f;
  float idleTime = 0.0f;
};
