#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Property/Properties.h"

class c_Logic;
class LogicStateNode;
class NodeTransition;

// The base of the states of a machine. A state owns its nodes (a StartNode
// from construction on) and its node transitions. A state class without a
// table of its own answers the "LogicState" table.
class LogicState : public property::base {
 public:
  // mParent = owner, mActive true, type 0, no node events, and one StartNode
  // (owned by the owner, inactive) as the only and current node.
  explicit LogicState(c_Logic* owner = nullptr);
  LogicState(const LogicState&) = delete;
  LogicState& operator=(const LogicState&) = delete;
  // Deletes every node and every node transition.
  ~LogicState() override;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  virtual void Reset() {}
  virtual void OnEnter() = 0;
  virtual void Update(float dt) = 0;
  virtual void OnExit() = 0;

  // A pillar the state waits for still stands: the node checker STUN holds
  // only once none does (every state but the boss's first phase waits for
  // none).
  virtual bool PillarStanding() const { return false; }

  // The node step: the first node transition that leaves the current node
  // (or any node) for another and whose checker holds switches the node,
  // with the old node's OnExit and the new one's OnEnter. At most one switch
  // per call. A state that runs its graph calls it at the start of its
  // Update, then the current node's Update.
  void UpdateNodeTransitions();

  // The boss's view: the player (not swimming) closer than the owner's
  // mViewDistance, within its mViewAngle of the owner's horizontal facing,
  // with the line clear of walls, "Object" boxes and planes. No height
  // limit.
  bool CanSeePlayer() const;

  // The owner component; not owned.
  c_Logic* mParent = nullptr;
  bool mActive = true;
  // STATE_TYPE, set by the builder.
  int32_t mStateType = 0;
  // Node events, read by the node checkers.
  bool mMoveUp = false;
  bool mMoveDown = false;
  bool mMoveLeft = false;
  bool mMoveRight = false;
  bool mFToggle = false;
  LogicStateNode* mCurrentNode = nullptr;
  // Owned, in creation order. An element may be null (a list grown by path).
  std::vector<LogicStateNode*> mNodes;
  // Owned, in creation order.
  std::vector<NodeTransition*> mNodeTransitions;
};

// The base of a concrete state class, in the manner of ComponentOf: the class
// answers its own StaticPropertyTable(), and the three steps do nothing
// unless it overrides them. A state class derives from StateOf<Itself> and
// defines its table, its members and the overrides it needs:
//
//   class KeyState : public StateOf<KeyState> {
//    public:
//     using StateOf::StateOf;
//     static const property::table& StaticPropertyTable();
//     bool mCollected = false;
//   };
//
// and gets a row in the kind table (LogicKinds.cpp).
template <typename Derived, typename Base = LogicState>
class StateOf : public Base {
 public:
  explicit StateOf(c_Logic* owner = nullptr) : Base(owner) {}

  const property::table& GetPropertyTable() const override { return Derived::StaticPropertyTable(); }
  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}
};
