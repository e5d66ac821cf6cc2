/*
 * Builds the boss's inner graph in the constructor and steps it once per frame. Nodes raise events
 * on this object during their Update, and the transitions read them at the start of the next
 * frame. The weapons push references to themselves into the lists here, and the nodes reach them
 * through the lookups at the end, which skip the ones that are gone. Constructing the phase also
 * publishes its entity as the boss, which the weapons need before they can register.
 */
#include "Engine/BossPhaseStates/BossPhase1State.h"

#include "Engine/BossActionNodes/BossChargeUpNode.h"
#include "Engine/BossActionNodes/BossElectricShockNode.h"
#include "Engine/BossActionNodes/BossIdleNode.h"
#include "Engine/BossActionNodes/BossLightTurnNode.h"
#include "Engine/BossActionNodes/BossLockOnNode.h"
#include "Engine/BossActionNodes/BossMissileShootNode.h"
#include "Engine/BossActionNodes/BossRollBombNode.h"
#include "Engine/BossActionNodes/BossStunNode.h"
#include "Engine/BossPhaseStates/BossSupport.h"
#include "Engine/BossWeapons/BossBombState.h"
#include "Engine/BossWeapons/BossMissileState.h"
#include "Engine/BossWeapons/BossShieldState.h"
#include "Engine/Logic/Checkers.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/NodeTransition.h"
#include "Engine/Logic/StartNode.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"

BossPhase1State::BossPhase1State(c_Logic* owner) : StateOf(owner) {
  // The order of the add calls is the order of mNodes, and each node starts inactive.
  auto add = [this](LogicStateNode* node) {
    node->mActive = false;
    mNodes.push_back(node);
    return node;
  };
  LogicStateNode* start = add(new StartNode(owner));
  mCurrentNode = start;
  LogicStateNode* idle = add(new BossIdleNode(owner));
  LogicStateNode* light = add(new BossLightTurnNode(owner));
  LogicStateNode* lockOn = add(new BossLockOnNode(owner));
  LogicStateNode* shoot = add(new BossMissileShootNode(owner));
  LogicStateNode* stun = add(new BossStunNode(owner));
  LogicStateNode* chargeUp = add(new BossChargeUpNode(owner));
  LogicStateNode* shock = add(new BossElectricShockNode(owner));
  LogicStateNode* roll = add(new BossRollBombNode(owner));

  // A null `from` makes the transition apply from any node. The order of the link calls is the
  // order of mNodeTransitions, so moving a call can change which transition wins.
  auto link = [this](LogicStateNode* from, LogicStateNode* to, NODE_CHECKER checker) {
    auto* n = new NodeTransition();
    n->mCheckID = static_cast<int32_t>(checker);
    n->mFromNode = from;
    n->mToNode = to;
    n->mState = this;
    n->mChecker = NodeCheckerFor(n->mCheckID);
    mNodeTransitions.push_back(n);
  };
  using NC = NODE_CHECKER;
  link(start, idle, NC::SWITCHER);
  link(idle, light, NC::MOVEUP);
  link(light, idle, NC::FTOGGLE);
  link(idle, lockOn, NC::MOVEDOWN);
  link(lockOn, shoot, NC::FTOGGLE);
  link(shoot, idle, NC::FTOGGLE);
  link(nullptr, stun, NC::STUN);
  link(stun, idle, NC::NOTSTUNNED);
  // The attacks beyond the missiles, after the stun so that it wins from
  // every node.
  link(idle, chargeUp, NC::MOVELEFT);
  link(chargeUp, shock, NC::FTOGGLE);
  link(shock, idle, NC::FTOGGLE);
  link(idle, roll, NC::MOVERIGHT);
  link(roll, idle, NC::FTOGGLE);

  // The owner defaults to null, so its settings are written only when there is one.
  if (owner) {
    owner->mHealth = 1;
    owner->mViewAngle = 90.0f;
    owner->mViewDistance = 200.0f;
  }
  if (g_s_Logic) {
    g_s_Logic->mBossEntity = boss::EntityOf(*this);
    g_s_Logic->mBossAlive = true;
  }
}

// The order matters: transitions use the events of the last frame, the clear stops an event from
// firing twice, and the node's Update then raises the events for the next frame. Clearing after
// Update would lose them, and an FTOGGLE link would never be taken.
void BossPhase1State::Update(float dt) {
  UpdateNodeTransitions();
  mMoveUp = mMoveDown = mMoveLeft = mMoveRight = mFToggle = false;
  if (mCurrentNode) mCurrentNode->Update(dt);
}

// False for an empty list too, so having no registered pillar reads the same as having all of them
// down.
bool BossPhase1State::PillarStanding() const {
  for (const LogicStateRef& ref : mPillars) {
    const LogicState* pillar = ref.Get();
    if (pillar && pillar->mActive) return true;
  }
  return false;
}

BossShieldState* BossPhase1State::Shield() const { return boss::As<BossShieldState>(mShield); }

// Collected anew on each call as plain pointers, which are for immediate use: the references can
// turn null later, the pointers cannot.
std::vector<BossMissileState*> BossPhase1State::Missiles() const {
  std::vector<BossMissileState*> out;
  for (const LogicStateRef& ref : mMissiles) {
    if (auto* missile = boss::As<BossMissileState>(ref)) out.push_back(missile);
  }
  return out;
}

// With references to a missile that is gone, then B, then C, the result is B.
BossMissileState* BossPhase1State::FirstMissile() const {
  for (const LogicStateRef& ref : mMissiles) {
    if (auto* missile = boss::As<BossMissileState>(ref)) return missile;
  }
  return nullptr;
}

BossBombState* BossPhase1State::FirstBomb() const {
  for (const LogicStateRef& ref : mBombs) {
    if (auto* bomb = boss::As<BossBombState>(ref)) return bomb;
  }
  return nullptr;
}
