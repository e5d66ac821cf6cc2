#pragma once
#include <vector>

#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/LogicStateRef.h"
#include "Engine/Math/Vector.h"

class BossBombState;
class BossMissileState;
class BossShieldState;

// The boss's fight, run through an inner graph of its own: the boss idles,
// turns the directional light every 3 seconds, and on seeing the player
// attacks in turn with a lock-on and missile volley, a charge-up and
// electric shock, and a rolling bomb. Once no pillar stands, it is stunned
// from any node and stays so.
//
// Built-in graph (nodes in this order, after the base's StartNode):
// StartNode, BossIdleNode, BossLightTurnNode, BossLockOnNode,
// BossMissileShootNode, BossStunNode, BossChargeUpNode,
// BossElectricShockNode, BossRollBombNode; node transitions:
//   StartNode -> Idle SWITCHER, Idle -> LightTurn MOVEUP,
//   LightTurn -> Idle FTOGGLE, Idle -> LockOn MOVEDOWN,
//   LockOn -> MissileShoot FTOGGLE, MissileShoot -> Idle FTOGGLE,
//   any -> Stun STUN, Stun -> Idle NOTSTUNNED,
//   Idle -> ChargeUp MOVELEFT, ChargeUp -> ElectricShock FTOGGLE,
//   ElectricShock -> Idle FTOGGLE, Idle -> RollBomb MOVERIGHT,
//   RollBomb -> Idle FTOGGLE.
// A template's nodes and node transitions come after these.
class BossPhase1State : public StateOf<BossPhase1State> {
 public:
  // The graph above; the owner's health 1, view angle 90 and range 200; the
  // owner's entity becomes the logic system's boss, which is alive.
  explicit BossPhase1State(c_Logic* owner = nullptr);

  static const property::table& StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

  // The node step, the node events cleared, then the current node's
  // Update.
  void Update(float dt) override;
  // Some registered pillar state still has mActive set.
  bool PillarStanding() const override;

  // The registered states that still exist: the shield (null when none),
  // the missiles and bombs in the order they registered, the first of each.
  BossShieldState* Shield() const;
  std::vector<BossMissileState*> Missiles() const;
  BossMissileState* FirstMissile() const;
  BossBombState* FirstBomb() const;

  // The aim of the next volley: the player's position less the boss's when
  // the last lock-on ended.
  Vector3f mAim{};
  // The weapons' states, in the order they registered; each reads as null
  // once its entity or machine is gone.
  std::vector<LogicStateRef> mPillars;
  LogicStateRef mShield;
  std::vector<LogicStateRef> mMissiles;
  std::vector<LogicStateRef> mBombs;
};
