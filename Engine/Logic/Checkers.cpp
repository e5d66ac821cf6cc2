/*
 * Answers whether a state-machine transition or a node transition is to be taken. Transition
 * records go through one switch over their checker id, while node checkers are handed out as
 * function pointers from a table indexed by id. Both draw on the key snapshots of s_Input, the
 * fields and tests of c_Logic, and the entity's c_Rigidbody. Most only read, but the
 * stretch-ending check also clears the request it judges. A replaceable hook can stand in for the
 * sense and shadow tests.
 */
#include "Engine/Logic/Checkers.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/TransitionPrefab.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Platform/VirtualKeys.h"

namespace {

SenseHook g_senseHook = nullptr;

// The three key helpers answer false while there is no input system, so checkers can run without
// one.
bool Held(int code) { return g_s_Input && g_s_Input->IsKeyDown(code); }
bool Pressed(int code) { return g_s_Input && g_s_Input->IsKeyTriggered(code); }
bool Released(int code) { return g_s_Input && g_s_Input->IsKeyReleased(code); }
bool AnyMoveKeyHeld() { return Held('W') || Held('A') || Held('S') || Held('D'); }

c_Rigidbody* BodyOf(const c_Logic* c) {
  if (!c || !g_Engine) return nullptr;
  Entity* entity = g_Engine->factory.FindEntity(c->entityID);
  return entity ? entity->GetComponent<c_Rigidbody>() : nullptr;
}

// Clears the stretch request, then answers true.
bool EndStretch(c_Logic& c) {
  c.mStretchInput = false;
  return true;
}

// Shadow, energy of 1 or less, or a press of R forces the stretch to end and withdraws the
// request, since a request left standing could satisfy STRETCH_MODE again. Otherwise it ends once
// the request has been toggled off.
bool NotStretchMode(c_Logic& c) {
  if (c.IsShadowInShadow()) return EndStretch(c);
  if (c.mShadowEnergy <= 1.0f) return EndStretch(c);
  if (Pressed('R')) return EndStretch(c);
  return !c.mStretchInput;
}

// An enemy or patrol whose machine is in its KILL state.
bool AnEnemyKills() {
  if (!g_s_Logic) return false;
  for (c_Logic* other : g_s_Logic->logicManager.mDenseList) {
    if (!other) continue;
    const bool enemy = other->type == static_cast<int32_t>(LOGIC_TYPES::ENEMY) ||
                       other->type == static_cast<int32_t>(LOGIC_TYPES::PATROL);
    // The machine and its current state may both be null, so each is tested before the state type
    // is read.
    const StateMachine* machine = other->mStateMachine;
    if (enemy && machine && machine->mCurrentState &&
        machine->mCurrentState->mStateType == static_cast<int32_t>(STATE_TYPE::KILL)) {
      return true;
    }
  }
  return false;
}

bool Always(LogicState*) { return true; }
bool Never(LogicState*) { return false; }

bool CheckInput(LogicState* s) { return !s->mParent->mLockPlayerMovement && AnyMoveKeyHeld(); }
bool CheckNoInput(LogicState* s) {
  if (AnyMoveKeyHeld()) return false;
  const c_Rigidbody* body = BodyOf(s->mParent);
  // Releasing the keys is not enough: vertical acceleration must be exactly 0. Without a body the
  // answer is false.
  return body && body->mAcceleration.y == 0.0f;
}
bool CheckJumpInput(LogicState* s) {
  // Pressed is an edge, so holding Space answers true only in the frame where it goes down.
  return !s->mParent->mLockPlayerMovement && s->mParent->mOnGround && Pressed(vk::Space);
}
bool CheckLanded(LogicState* s) {
  if (!s->mParent->mOnGround) return false;
  const c_Rigidbody* body = BodyOf(s->mParent);
  // The ground flag alone does not count: a body still rising faster than 0.1 has not landed.
  return body && body->mVelocity.y <= 0.1f;
}
bool CheckMoveUp(LogicState* s) { return s->mMoveUp; }
bool CheckFToggle(LogicState* s) { return s->mFToggle; }
bool CheckMoveDown(LogicState* s) { return s->mMoveDown; }
bool CheckMoveLeft(LogicState* s) { return s->mMoveLeft; }
bool CheckMoveRight(LogicState* s) { return s->mMoveRight; }
// The boss's first phase waits for its pillars; every other state is free.
bool CheckStun(LogicState* s) { return !s || !s->PillarStanding(); }

// The position is the NODE_CHECKER value, so index 3 (JUMPINPUT) must be CheckJumpInput. The
// assert below compares only the counts; a swapped pair would still compile.
constexpr NodeChecker kNodeCheckers[] = {
    &Always,       &CheckInput,    &CheckNoInput,  &CheckJumpInput, &CheckLanded,   &CheckMoveUp,
    &CheckFToggle, &CheckMoveDown, &CheckMoveLeft, &CheckMoveRight, &CheckStun,     &Never,
};
static_assert(std::size(kNodeCheckers) == std::size(kNodeCheckerNames));

}  // namespace

bool EvaluateTransitionChecker(const TransitionPrefab& record, c_Logic* c) {
  if (!c) return false;
  using TC = TRANSITION_CHECKER;
  // The switch has no default, so an unknown id falls through to the false at the end.
  switch (static_cast<TC>(record.mChecker)) {
    case TC::HEALTH: return c->mHealth <= 0;
    case TC::CHANGER: return c->mChangeState;
    case TC::SWITCH: return true;
    // Fires when E is let go, not when it goes down.
    case TC::PRESS_E: return Released('E');
    case TC::IF_ENEMY: return c->IsEnemy();
    case TC::IF_SWITCH: return c->IsLightSwitch();
    case TC::PLAYER_IN_SIGHT: return c->CanSeePlayer();
    case TC::PLAYER_OUT_SIGHT: return c->PlayerOutOfSight();
    case TC::STRETCH_MODE: return c->mStretchInput && c->mShadowEnergy > 0.0f;
    case TC::INPUT: return true;
    case TC::SHADOWCHECK: return c->ShadowCheck();
    case TC::LIGHT_SWITCHER: return c->mLightSwitchRequest;
    // The shadow test comes last, so it is asked only when there is energy and the right button is
    // held.
    case TC::SWIM_MODE: return c->mShadowEnergy > 0.0f && Held(vk::RButton) && c->IsShadowInShadow();
    // Reads the right mouse button; leaving the shadow also ends the swim while the button is
    // still held.
    case TC::RELEASE_SHIFT: return Released(vk::RButton) || !c->IsShadowInShadow();
    case TC::STUNNED: return c->mStunned;
    case TC::STUN_OVER: return !c->mStunned;
    case TC::NOT_STRETCH_MODE: return NotStretchMode(*c);
    case TC::STRETCHSHADOWCHECK: return c->StretchShadowCheck();
    case TC::DETECTING_PLAYER: return c->DetectPlayer();
    // Strictly below zero: a timer at exactly 0 has not run out yet.
    case TC::TIMER_OUT: return c->mStateTimer < 0.0f;
    case TC::ENEMYKILLPLAYER: return c->EnemyKillPlayer();
    case TC::PLAYERDYING: return c->mHealth > 0 && AnEnemyKills();
  }
  return false;
}

NodeChecker NodeCheckerFor(int32_t id) {
  if (id < 0 || id >= static_cast<int32_t>(std::size(kNodeCheckers))) return nullptr;
  return kNodeCheckers[id];
}

SenseHook SetSenseHook(SenseHook hook) {
  // The old hook is handed back so that the caller can restore it later.
  SenseHook previous = g_senseHook;
  g_senseHook = hook;
  return previous;
}

// False can mean a refusal or no hook at all; HasSenseHook tells the two apart.
bool AskSense(SenseTest test, c_Logic& c) { return g_senseHook ? g_senseHook(test, c) : false; }

bool HasSenseHook() { return g_senseHook != nullptr; }
