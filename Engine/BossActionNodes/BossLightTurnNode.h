#pragma once
#include "Engine/Logic/LogicStateNode.h"

class BossPhase1State;

// The boss turns the directional light, half a degree per 0.0166 s of
// accumulated time, for 1 to 3 seconds, one way or the other; sometimes it
// speaks.
class BossLightTurnNode : public NodeOf<BossLightTurnNode, NODE_TYPE::BOSSLIGHTTURN> {
 public:
  using NodeOf::NodeOf;
  static const property::table& StaticPropertyTable() { return LogicStateNode::StaticPropertyTable(); }

  void OnEnter() override;
  void Update(float dt) override;

  // The boss's first phase, found on entering (null when the boss's
  // current state is another).
  BossPhase1State* mPhase = nullptr;
  float mElapsed = 0.0f;
  float mTurnDuration = 0.0f;
  float mStepTime = 0.0166f;
  // Time not yet turned; carried over from one turn to the next.
  float mStepAccumulator = 0.0f;
  // 1 turns one way, anything else the other.
  int mTurnDirection = 0;
};
