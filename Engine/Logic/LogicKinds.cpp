/*
 * Creates the state and node objects of a state machine from their numeric types. Two compile-time
 * tables pair each type with a maker function, and NewState and NewNode look the number up and
 * call the maker with the owning c_Logic. Rows installed through SetKindsForTesting are searched
 * before the tables and can replace or block an entry. Static asserts keep the tables in value
 * order and keep out the types that have no class.
 */
#include "Engine/Logic/LogicKinds.h"

#include <cstddef>
#include <type_traits>

#include "Engine/BasicStates/BGMState.h"
#include "Engine/BasicStates/EndState.h"
#include "Engine/BasicStates/StartState.h"
#include "Engine/BasicStates/SwitchState.h"
#include "Engine/BossActionNodes/BossChargeUpNode.h"
#include "Engine/BossActionNodes/BossElectricShockNode.h"
#include "Engine/BossActionNodes/BossIdleNode.h"
#include "Engine/BossActionNodes/BossLightTurnNode.h"
#include "Engine/BossActionNodes/BossLockOnNode.h"
#include "Engine/BossActionNodes/BossMissileShootNode.h"
#include "Engine/BossActionNodes/BossRollBombNode.h"
#include "Engine/BossActionNodes/BossStunNode.h"
#include "Engine/BossPhaseStates/BossPhase1State.h"
#include "Engine/BossPhaseStates/BossPhase2State.h"
#include "Engine/BossPhaseStates/BossPhase3State.h"
#include "Engine/BossWeapons/BossBombState.h"
#include "Engine/BossWeapons/BossMissileState.h"
#include "Engine/BossWeapons/BossPillarState.h"
#include "Engine/BossWeapons/BossShieldState.h"
#include "Engine/EnemyStates/AlertedState.h"
#include "Engine/EnemyStates/CoweringState.h"
#include "Engine/EnemyStates/EnemyIdleState.h"
#include "Engine/EnemyStates/EnemyStunState.h"
#include "Engine/EnemyStates/KillState.h"
#include "Engine/EnemyStates/LingeringNode.h"
#include "Engine/EnemyStates/LostSightState.h"
#include "Engine/EnemyStates/PathfindingNode.h"
#include "Engine/EnemyStates/PatrolNode.h"
#include "Engine/EnemyStates/PatrolState.h"
#include "Engine/EnemyStates/PointingState.h"
#include "Engine/EnemyStates/UnalertedState.h"
#include "Engine/Logic/StartNode.h"
#include "Engine/MovementLogicNodes/IdleNode.h"
#include "Engine/MovementLogicNodes/JumpingNode.h"
#include "Engine/MovementLogicNodes/MovingNode.h"
#include "Engine/ObjectiveStates/CheckpointState.h"
#include "Engine/ObjectiveStates/DoorState.h"
#include "Engine/ObjectiveStates/DoorSwitchState.h"
#include "Engine/ObjectiveStates/KeyState.h"
#include "Engine/ObjectiveStates/ShadowSourceState.h"
#include "Engine/PlayerStates/AbsorbingState.h"
#include "Engine/PlayerStates/LightSwitchingState.h"
#include "Engine/PlayerStates/MovementState.h"
#include "Engine/PlayerStates/StretchingState.h"
#include "Engine/PlayerStates/SwimmingState.h"

namespace {

// A new T as the base the table's rows hold.
template <typename T>
std::conditional_t<std::is_base_of_v<LogicStateNode, T>, LogicStateNode, LogicState>* Make(c_Logic* owner) {
  // The return type is the base pointer, not T's own, so every instantiation for states has one
  // function type and every one for nodes another, and each fits the make field of its rows. The
  // object comes from plain new, so whoever receives it has to see to its deletion.
  return new T(owner);
}

// A new state class needs its include above and a row here at the place its value demands. Names
// do not always match the enumerator: LIGHTSWITCHING makes a LightWorksState. NONE (0) and GENERIC
// (3) are left out.
constexpr StateKind kStateKinds[] = {
    {STATE_TYPE::START, &Make<StartState>},
    {STATE_TYPE::END, &Make<EndState>},
    {STATE_TYPE::MOVEMENT, &Make<MovementState>},
    {STATE_TYPE::ABSORBING, &Make<AbsorbingState>},
    {STATE_TYPE::STRETCHING, &Make<StretchingState>},
    {STATE_TYPE::SWIMMING, &Make<SwimmingState>},
    {STATE_TYPE::LIGHTSWITCHING, &Make<LightWorksState>},
    {STATE_TYPE::SWITCH, &Make<SwitchState>},
    {STATE_TYPE::ALERTED, &Make<AlertedState>},
    {STATE_TYPE::UNALERTED, &Make<UnalertedState>},
    {STATE_TYPE::PATROL, &Make<PatrolState>},
    {STATE_TYPE::COWER, &Make<CoweringState>},
    {STATE_TYPE::LOST_SIGHT, &Make<LostSightState>},
    {STATE_TYPE::POINTING, &Make<PointingState>},
    {STATE_TYPE::KILL, &Make<KillState>},
    {STATE_TYPE::BGM, &Make<BGMState>},
    {STATE_TYPE::ENEMYIDLE, &Make<EnemyIdleState>},
    {STATE_TYPE::ENEMYSTUN, &Make<EnemyStunState>},
    {STATE_TYPE::DOOR, &Make<DoorState>},
    {STATE_TYPE::DOORSWITCH, &Make<DoorSwitchState>},
    {STATE_TYPE::KEY, &Make<KeyState>},
    {STATE_TYPE::CHECKPOINT, &Make<CheckpointState>},
    {STATE_TYPE::SHADOWSOURCE, &Make<ShadowSourceState>},
    {STATE_TYPE::BOSSPHASE1, &Make<BossPhase1State>},
    {STATE_TYPE::BOSSPHASE2, &Make<BossPhase2State>},
    {STATE_TYPE::BOSSPHASE3, &Make<BossPhase3State>},
    {STATE_TYPE::BOSSSHIELD, &Make<BossShieldState>},
    {STATE_TYPE::BOSSMISSILE, &Make<BossMissileState>},
    {STATE_TYPE::BOSSBOMB, &Make<BossBombState>},
    {STATE_TYPE::BOSSPILLARS, &Make<BossPillarState>},
};

// Same rules as the state table, with NONODE (0) as the one type left out. These numbers are
// separate from the state numbers even where the names look alike.
constexpr NodeKind kNodeKinds[] = {
    {NODE_TYPE::STARTNODE, &Make<StartNode>},
    {NODE_TYPE::PATROLNODE, &Make<PatrolNode>},
    {NODE_TYPE::LINGERINGNODE, &Make<LingeringNode>},
    {NODE_TYPE::PATHFINDINGNODE, &Make<PathfindingNode>},
    {NODE_TYPE::IDLENODE, &Make<IdleNode>},
    {NODE_TYPE::MOVINGNODE, &Make<MovingNode>},
    {NODE_TYPE::JUMPINGNODE, &Make<JumpingNode>},
    {NODE_TYPE::BOSSIDLE, &Make<BossIdleNode>},
    {NODE_TYPE::BOSSROLLINGBOMB, &Make<BossRollBombNode>},
    {NODE_TYPE::BOSSLIGHTTURN, &Make<BossLightTurnNode>},
    {NODE_TYPE::BOSSLOCKINGON, &Make<BossLockOnNode>},
    {NODE_TYPE::BOSSMISSILESHOOT, &Make<BossMissileShootNode>},
    {NODE_TYPE::BOSSCHARGEUP, &Make<BossChargeUpNode>},
    {NODE_TYPE::BOSSELECTRICSHOCK, &Make<BossElectricShockNode>},
    {NODE_TYPE::BOSSSTUN, &Make<BossStunNode>},
};

// In value order, each type once; the types without a class have no row.
template <typename Row, std::size_t N>
constexpr bool StrictlyAscending(const Row (&rows)[N]) {
  // Starts at 1 because each row is compared with the one before it. Equality fails as well, so a
  // duplicated type is caught: values 4, 4 are rejected just as 5, 4 are.
  for (std::size_t i = 1; i < N; ++i) {
    if (static_cast<int32_t>(rows[i - 1].type) >= static_cast<int32_t>(rows[i].type)) return false;
  }
  return true;
}
template <typename Row, std::size_t N, typename Type>
constexpr bool Lacks(const Row (&rows)[N], Type type) {
  // Runs at compile time within the asserts below, so it costs nothing when the game runs.
  for (const Row& row : rows) {
    if (row.type == type) return false;
  }
  return true;
}
// A row put in the wrong place or entered twice stops the build here.
static_assert(StrictlyAscending(kStateKinds) && StrictlyAscending(kNodeKinds));
// Giving one of these three types a class means dropping its test here. The asserts do not check
// that every other type has a row.
static_assert(Lacks(kStateKinds, STATE_TYPE::NONE) && Lacks(kStateKinds, STATE_TYPE::GENERIC) &&
              Lacks(kNodeKinds, NODE_TYPE::NONODE));

template <typename Row>
const Row* RowOf(std::span<const Row> rows, int32_t type) {
  // A linear search that takes the first match, so test rows need no particular order. The
  // comparison is on plain integers, so a number outside the enumeration simply finds nothing.
  for (const Row& row : rows) {
    if (static_cast<int32_t>(row.type) == type) return &row;
  }
  return nullptr;
}

// The test rows first: one of them without a maker hides the table's class.
template <typename Result, typename Row>
Result* MakeOfType(std::span<const Row> testRows, std::span<const Row> rows, int32_t type, c_Logic* owner) {
  // A found test row ends the search even if its maker is null. With a test row of KILL and no
  // maker, NewState(16) answers null although the table has KillState; without that row, the
  // table's maker is used.
  const Row* row = RowOf(testRows, type);
  if (!row) row = RowOf(rows, type);
  // Null stands for both an unknown type and a row without a maker, so callers must be ready for
  // it.
  return row && row->make ? row->make(owner) : nullptr;
}

// Empty by default, which sends every lookup on to the tables. A span does not own its rows: the
// arrays passed to SetKindsForTesting must outlive their use here.
std::span<const StateKind> g_testStateKinds;
std::span<const NodeKind> g_testNodeKinds;

}  // namespace

// Replaces both sets at once, so a test that wants only its own states passes an empty span for
// the nodes. Two empty spans bring back the plain tables.
void SetKindsForTesting(std::span<const StateKind> states, std::span<const NodeKind> nodes) {
  g_testStateKinds = states;
  g_testNodeKinds = nodes;
}

// Shows the built-in rows only, without any test rows. The arrays have static lifetime, so the
// spans stay valid for the whole run.
std::span<const StateKind> StateKinds() { return kStateKinds; }
std::span<const NodeKind> NodeKinds() { return kNodeKinds; }

LogicState* NewState(int32_t type, c_Logic* owner) {
  // The result type must be named because no argument reveals it. StateKinds() is passed rather
  // than the array because the row type can be deduced from a span but not from a bare array.
  return MakeOfType<LogicState>(g_testStateKinds, StateKinds(), type, owner);
}
// The number is read as a NODE_TYPE: 4 makes a PathfindingNode here but a MovementState in
// NewState.
LogicStateNode* NewNode(int32_t type, c_Logic* owner) {
  return MakeOfType<LogicStateNode>(g_testNodeKinds, NodeKinds(), type, owner);
}
