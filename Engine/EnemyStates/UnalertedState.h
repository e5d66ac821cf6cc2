#pragma once
#include "Engine/Core/ObjectRef.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Math/Vector.h"

class c_Logic;

// A guard standing at its post: it keeps the post (walking back when pushed
// off it), answers a worker's call, and turns while the player bumps it.
class UnalertedState : public StateOf<UnalertedState> {
 public:
  // Besides the StartNode every state starts with: a second StartNode (made
  // current), a PathfindingNode, a LingeringNode and a PatrolNode, in that
  // order. Update does not step them.
  explicit UnalertedState(c_Logic* owner = nullptr);

  static const property::table& StaticPropertyTable();

  // The post is recorded on the first entry; a failed path search
  // (start or goal off the mesh) sends the guard back to it.
  void OnEnter() override;
  void Update(float dt) override;
  // Leaving, the guard is to return to its post; the bump is forgotten.
  void OnExit() override;

  // The post and the yaw the guard had there.
  Vector3f mHomePosition{};
  float mHomeYaw = 0.0f;
  bool mHomeSet = false;
  // On the way back to the post.
  bool mReturning = false;
  // The move clip has been started.
  bool mMoving = false;
  // The player has bumped into the guard.
  bool mCollided = false;
  // A cowering worker has called this guard, and which one.
  bool mCalledByWorker = false;
  ComponentRef<c_Logic> mCaller;

 private:
  void KeepPost(Entity* self);
  // False when the call lapsed this frame (the rest of the update is left).
  bool AnswerWorker(Entity* self);
  void TurnWhileBumped(Entity* self, float dt);
};
