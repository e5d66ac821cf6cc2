#pragma once
#include "Engine/Core/ObjectRef.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Math/Vector.h"

class c_Logic;

// A guard or worker walking a straight route there and back: patrolTime
// seconds along its facing, idleTime seconds standing, a half turn, and
// back. It answers a worker's call, and after any interruption first walks
// back to where it left the route.
class PatrolState : public StateOf<PatrolState> {
 public:
  // The timers start at the owner's patrol and idle times, the route's yaw
  // at the entity's yaw.
  explicit PatrolState(c_Logic* owner = nullptr);

  static const property::table& StaticPropertyTable();

  void OnEnter() override;
  void Update(float dt) override;
  // Left for another reason than its own signal, the walker returns to the
  // point it left.
  void OnExit() override;

  void UpdateForwardLeg(float dt);
  void UpdateBackLeg(float dt);

  bool mCalledByWorker = false;
  bool mReturning = false;
  ComponentRef<c_Logic> mCaller;
  Vector3f mReturnPoint{};
  bool mForwardLeg = true;
  bool mBackLeg = false;
  // Walking time left on the current leg.
  float patrolTimer = 6.0f;
  float mIdleTimer = 2.0f;
  float mStartYaw = 0.0f;
  bool mApproachStarted = false;

 private:
  void Return(Entity* self);
  void AnswerWorker(Entity* self);
  // One leg; `outward` picks the target yaw of its turn.
  void UpdateLeg(float dt, bool outward);
};
