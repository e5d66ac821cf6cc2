#pragma once
// The conditions of the transitions (TRANSITION_CHECKER) and of the node
// transitions (NODE_CHECKER), and the seam through which the sense and
// shadow tests they call are answered.
#include <cstdint>

class c_Logic;
class LogicState;
struct TransitionPrefab;

// The TRANSITION_CHECKER of the record's Checker, for c. An id outside the
// enumeration answers false.
bool EvaluateTransitionChecker(const TransitionPrefab& record, c_Logic* c);

// A node checker: true when its node transition is to be taken for the state.
using NodeChecker = bool (*)(LogicState* s);
// The node checker of a NODE_CHECKER id; null for an id outside 0-11.
NodeChecker NodeCheckerFor(int32_t id);

// The tests of the senses and of light and shadow that checkers call. While
// a hook is installed here it answers them all (tests count the calls and
// script the answers); without one, c_Logic's own tests answer.
enum class SenseTest : int32_t {
  CanSeePlayer,
  PlayerOutOfSight,
  DetectPlayer,
  EnemyKillPlayer,
  ShadowCheck,
  StretchShadowCheck,
  IsShadowInShadow,
};
using SenseHook = bool (*)(SenseTest test, c_Logic& c);
// Installs the hook (null: none) and answers the one it replaces.
SenseHook SetSenseHook(SenseHook hook);
// The hook's answer, or false without one.
bool AskSense(SenseTest test, c_Logic& c);
// A hook is installed.
bool HasSenseHook();
