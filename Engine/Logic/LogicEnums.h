#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "Engine/Property/Properties.h"

// The five enumerations of the gameplay logic, and the name tables through
// which template, level and archetype files store them. Values run from 0
// without gaps; files hold the names exactly as listed (case included). The
// same name stands for different numbers in different enumerations ("SWITCH",
// "INPUT", "PATROL", "NONE"): a name is always read against the table of the
// entry it belongs to.

// What a logic-driven entity is; chooses its state-machine template.
enum class LOGIC_TYPES : int32_t {
  NONE = 0,
  PLAYER = 1,
  ENEMY = 2,
  LIGHT = 3,
  SHADOW = 4,
  ENDTRIGGER = 5,
  BGMSOURCE = 6,
  PATROL = 7,
  DOOR = 8,
  DOORSWITCH = 9,
  KEY = 10,
  WORKER = 11,
  SNORLAX = 12,
  CHECKPOINT = 13,
  SHADOWSOURCE = 14,
  BOSS = 15,
  BOSSSHIELD = 16,
  BOSSMISSILE = 17,
  BOSSROLLINGBOMB = 18,
  BOSSPILLARS = 19,
};

// The state classes of a machine.
enum class STATE_TYPE : int32_t {
  NONE = 0,
  START = 1,
  END = 2,
  GENERIC = 3,
  MOVEMENT = 4,
  ABSORBING = 5,
  STRETCHING = 6,
  SWIMMING = 7,
  LIGHTSWITCHING = 8,
  SWITCH = 9,
  ALERTED = 10,
  UNALERTED = 11,
  PATROL = 12,
  COWER = 13,
  LOST_SIGHT = 14,
  POINTING = 15,
  KILL = 16,
  BGM = 17,
  ENEMYIDLE = 18,
  ENEMYSTUN = 19,
  DOOR = 20,
  DOORSWITCH = 21,
  KEY = 22,
  CHECKPOINT = 23,
  SHADOWSOURCE = 24,
  BOSSPHASE1 = 25,
  BOSSPHASE2 = 26,
  BOSSPHASE3 = 27,
  BOSSSHIELD = 28,
  BOSSMISSILE = 29,
  BOSSBOMB = 30,
  BOSSPILLARS = 31,
};

// The node classes of a state's inner graph.
enum class NODE_TYPE : int32_t {
  NONODE = 0,
  STARTNODE = 1,
  PATROLNODE = 2,
  LINGERINGNODE = 3,
  PATHFINDINGNODE = 4,
  IDLENODE = 5,
  MOVINGNODE = 6,
  JUMPINGNODE = 7,
  BOSSIDLE = 8,
  BOSSROLLINGBOMB = 9,
  BOSSLIGHTTURN = 10,
  BOSSLOCKINGON = 11,
  BOSSMISSILESHOOT = 12,
  BOSSCHARGEUP = 13,
  BOSSELECTRICSHOCK = 14,
  BOSSSTUN = 15,
};

// The conditions of transitions between states.
enum class TRANSITION_CHECKER : int32_t {
  HEALTH = 0,
  CHANGER = 1,
  SWITCH = 2,
  PRESS_E = 3,
  IF_ENEMY = 4,
  IF_SWITCH = 5,
  PLAYER_IN_SIGHT = 6,
  PLAYER_OUT_SIGHT = 7,
  STRETCH_MODE = 8,
  INPUT = 9,
  SHADOWCHECK = 10,
  LIGHT_SWITCHER = 11,
  SWIM_MODE = 12,
  RELEASE_SHIFT = 13,
  STUNNED = 14,
  STUN_OVER = 15,
  NOT_STRETCH_MODE = 16,
  STRETCHSHADOWCHECK = 17,
  DETECTING_PLAYER = 18,
  TIMER_OUT = 19,
  ENEMYKILLPLAYER = 20,
  PLAYERDYING = 21,
};

// The conditions of node transitions inside a state.
enum class NODE_CHECKER : int32_t {
  SWITCHER = 0,
  INPUT = 1,
  NOINPUT = 2,
  JUMPINPUT = 3,
  LANDED = 4,
  MOVEUP = 5,
  FTOGGLE = 6,
  MOVEDOWN = 7,
  MOVELEFT = 8,
  MOVERIGHT = 9,
  STUN = 10,
  NOTSTUNNED = 11,
};

// Name tables, in value order.

inline constexpr property::enum_row kLogicTypeNames[] = {
    {"NONE", 0},         {"PLAYER", 1},      {"ENEMY", 2},           {"LIGHT", 3},        {"SHADOW", 4},
    {"ENDTRIGGER", 5},   {"BGMSOURCE", 6},   {"PATROL", 7},          {"DOOR", 8},         {"DOORSWITCH", 9},
    {"KEY", 10},         {"WORKER", 11},     {"SNORLAX", 12},        {"CHECKPOINT", 13},  {"SHADOWSOURCE", 14},
    {"BOSS", 15},        {"BOSSSHIELD", 16}, {"BOSSMISSILE", 17},    {"BOSSROLLINGBOMB", 18},
    {"BOSSPILLARS", 19},
};

inline constexpr property::enum_row kStateTypeNames[] = {
    {"NONE", 0},          {"START", 1},        {"END", 2},           {"GENERIC", 3},       {"MOVEMENT", 4},
    {"ABSORBING", 5},     {"STRETCHING", 6},   {"SWIMMING", 7},      {"LIGHTSWITCHING", 8}, {"SWITCH", 9},
    {"ALERTED", 10},      {"UNALERTED", 11},   {"PATROL", 12},       {"COWER", 13},        {"LOST_SIGHT", 14},
    {"POINTING", 15},     {"KILL", 16},        {"BGM", 17},          {"ENEMYIDLE", 18},    {"ENEMYSTUN", 19},
    {"DOOR", 20},         {"DOORSWITCH", 21},  {"KEY", 22},          {"CHECKPOINT", 23},   {"SHADOWSOURCE", 24},
    {"BOSSPHASE1", 25},   {"BOSSPHASE2", 26},  {"BOSSPHASE3", 27},   {"BOSSSHIELD", 28},   {"BOSSMISSILE", 29},
    {"BOSSBOMB", 30},     {"BOSSPILLARS", 31},
};

inline constexpr property::enum_row kNodeTypeNames[] = {
    {"NONODE", 0},           {"STARTNODE", 1},      {"PATROLNODE", 2},        {"LINGERINGNODE", 3},
    {"PATHFINDINGNODE", 4},  {"IDLENODE", 5},       {"MOVINGNODE", 6},        {"JUMPINGNODE", 7},
    {"BOSSIDLE", 8},         {"BOSSROLLINGBOMB", 9}, {"BOSSLIGHTTURN", 10},   {"BOSSLOCKINGON", 11},
    {"BOSSMISSILESHOOT", 12}, {"BOSSCHARGEUP", 13}, {"BOSSELECTRICSHOCK", 14}, {"BOSSSTUN", 15},
};

inline constexpr property::enum_row kTransitionCheckerNames[] = {
    {"HEALTH", 0},           {"CHANGER", 1},           {"SWITCH", 2},             {"PRESS_E", 3},
    {"IF_ENEMY", 4},         {"IF_SWITCH", 5},         {"PLAYER_IN_SIGHT", 6},    {"PLAYER_OUT_SIGHT", 7},
    {"STRETCH_MODE", 8},     {"INPUT", 9},             {"SHADOWCHECK", 10},       {"LIGHT_SWITCHER", 11},
    {"SWIM_MODE", 12},       {"RELEASE_SHIFT", 13},    {"STUNNED", 14},           {"STUN_OVER", 15},
    {"NOT_STRETCH_MODE", 16}, {"STRETCHSHADOWCHECK", 17}, {"DETECTING_PLAYER", 18}, {"TIMER_OUT", 19},
    {"ENEMYKILLPLAYER", 20}, {"PLAYERDYING", 21},
};

inline constexpr property::enum_row kNodeCheckerNames[] = {
    {"SWITCHER", 0}, {"INPUT", 1},   {"NOINPUT", 2},  {"JUMPINPUT", 3}, {"LANDED", 4},  {"MOVEUP", 5},
    {"FTOGGLE", 6},  {"MOVEDOWN", 7}, {"MOVELEFT", 8}, {"MOVERIGHT", 9}, {"STUN", 10}, {"NOTSTUNNED", 11},
};

namespace logic_enums_detail {
// Every table numbers its rows 0, 1, 2, ... in order.
template <size_t N>
constexpr bool NumberedInOrder(const property::enum_row (&rows)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (rows[i].m_Value != static_cast<int32_t>(i)) return false;
  }
  return true;
}
}  // namespace logic_enums_detail

static_assert(std::size(kLogicTypeNames) == 20 && logic_enums_detail::NumberedInOrder(kLogicTypeNames));
static_assert(std::size(kStateTypeNames) == 32 && logic_enums_detail::NumberedInOrder(kStateTypeNames));
static_assert(std::size(kNodeTypeNames) == 16 && logic_enums_detail::NumberedInOrder(kNodeTypeNames));
static_assert(std::size(kTransitionCheckerNames) == 22 &&
              logic_enums_detail::NumberedInOrder(kTransitionCheckerNames));
static_assert(std::size(kNodeCheckerNames) == 12 && logic_enums_detail::NumberedInOrder(kNodeCheckerNames));
