#pragma once
#include "Engine/Logic/LogicStateNode.h"

// The node every state's inner graph starts in. It does nothing.
class StartNode : public LogicStateNode {
 public:
  explicit StartNode(c_Logic* owner = nullptr);

  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}
};
