#pragma once
#include "Engine/BossActionNodes/BossNode.h"

// The boss turns the directional light, half a degree per 0.0166 s of
// accumulated time, for 1 to 3 seconds, one way or the other; sometimes it
// speaks.
class BossLightTurnNode : public BossNodeOf<BossLightTurnNode, NODE_TYPE::BOSSLIGHTTURN> {
 public:
  using NodeOf::NodeOf;

  void OnEnter() override;
  void Update(float dt) override;

  float mElapsed = 0.0f;
  float mTurnDuration = 0.0f;
  float mStepTime = 0.0166f;
  // Time not yet turned; carried over from one turn to the next.
  float mStepAccumulator = 0.0f;
  // 1 turns one way, anything else the other.
  int mTurnDirection = 0;
};
