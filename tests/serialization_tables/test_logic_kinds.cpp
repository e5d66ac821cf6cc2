// The kind table: which class each STATE_TYPE and NODE_TYPE value makes.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <typeindex>
#include <typeinfo>

#include "Engine/BasicStates/EndState.h"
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
#include "Engine/BasicStates/StartState.h"
#include "Engine/EnemyStates/AlertedState.h"
#include "Engine/EnemyStates/EnemyIdleState.h"
#include "Engine/EnemyStates/EnemyStunState.h"
#include "Engine/EnemyStates/KillState.h"
#include "Engine/EnemyStates/LostSightState.h"
#include "Engine/EnemyStates/PointingState.h"
#include "Engine/Logic/LogicKinds.h"
#include "Engine/ObjectiveStates/DoorState.h"
#include "Engine/MovementLogicNodes/IdleNode.h"
#include "Engine/MovementLogicNodes/JumpingNode.h"
#include "Engine/MovementLogicNodes/MovingNode.h"
#include "Engine/PlayerStates/LightSwitchingState.h"
#include "Engine/PlayerStates/MovementState.h"
#include "Engine/PlayerStates/StretchingState.h"
#include "Engine/PlayerStates/SwimmingState.h"
#include "tests/serialization_tables/TestClasses.h"

namespace tables_test {
namespace {

// Every value with the class the machine builder is to make for it; null
// where no object is made (NONE, GENERIC, NONODE and values outside the
// enumerations).
struct Expected {
  // A plain int, so that rows can hold numbers outside the enumerations, such as -1.
  int32_t type;
  // The exact class expected, not a base of it.
  const std::type_info* cls;
};

// One row for each state value from 0 to 31 and one number past each end. The class can't be
// derived from the enumerator's name: 8 is LIGHTSWITCHING but makes a LightWorksState.
constexpr Expected kStates[] = {
    {0, nullptr},   // NONE
    {1, &typeid(StartState)},
    {2, &typeid(EndState)},
    {3, nullptr},   // GENERIC
    {4, &typeid(MovementState)},
    {5, &typeid(AbsorbingState)},
    {6, &typeid(StretchingState)},
    {7, &typeid(SwimmingState)},
    {8, &typeid(LightWorksState)},
    {9, &typeid(SwitchState)},
    {10, &typeid(AlertedState)},
    {11, &typeid(UnalertedState)},
    {12, &typeid(PatrolState)},
    {13, &typeid(CoweringState)},
    {14, &typeid(LostSightState)},
    {15, &typeid(PointingState)},
    {16, &typeid(KillState)},
    {17, &typeid(BGMState)},
    {18, &typeid(EnemyIdleState)},
    {19, &typeid(EnemyStunState)},
    {20, &typeid(DoorState)},
    {21, &typeid(DoorSwitchState)},
    {22, &typeid(KeyState)},
    {23, &typeid(CheckpointState)},
    {24, &typeid(ShadowSourceState)},
    {25, &typeid(BossPhase1State)},
    {26, &typeid(BossPhase2State)},
    {27, &typeid(BossPhase3State)},
    {28, &typeid(BossShieldState)},
    {29, &typeid(BossMissileState)},
    {30, &typeid(BossBombState)},
    {31, &typeid(BossPillarState)},
    {32, nullptr}, {-1, nullptr},                                // outside the enumeration
};

// The same for node values 0 to 15, with 16 and -1 outside. The numbers overlap those of the
// states, so 1 is StartState above and StartNode here.
constexpr Expected kNodes[] = {
    {0, nullptr},  // NONODE
    {1, &typeid(StartNode)},
    {2, &typeid(PatrolNode)},
    {3, &typeid(LingeringNode)},
    {4, &typeid(PathfindingNode)},
    {5, &typeid(IdleNode)},
    {6, &typeid(MovingNode)},
    {7, &typeid(JumpingNode)},
    {8, &typeid(BossIdleNode)},
    {9, &typeid(BossRollBombNode)},
    {10, &typeid(BossLightTurnNode)},
    {11, &typeid(BossLockOnNode)},
    {12, &typeid(BossMissileShootNode)},
    {13, &typeid(BossChargeUpNode)},
    {14, &typeid(BossElectricShockNode)},
    {15, &typeid(BossStunNode)},
    {16, nullptr}, {-1, nullptr},
};

// Checks the object as NewState hands it over, before anything else has set it up. The owner is
// declared first and so outlives each state that points to it.
TEST(LogicKinds, EachStateTypeMakesItsClassOrNothing) {
  c_Logic owner;
  for (const Expected& e : kStates) {
    // The caller owns the result; the unique_ptr frees it at the end of each round.
    std::unique_ptr<LogicState> state(NewState(e.type, &owner));
    // For these rows null is the right answer, and there is no object to look at further.
    if (!e.cls) {
      EXPECT_EQ(state, nullptr) << "type " << e.type;
      continue;
    }
    // Ends the test on null, because the next line dereferences the pointer.
    ASSERT_NE(state, nullptr) << "type " << e.type;
    // typeid of the dereferenced object gives its run-time class, so a subclass or a base made by
    // mistake fails. The comparison goes through type_index and not the pointers, because one type
    // may have more than one type_info object.
    EXPECT_EQ(std::type_index(typeid(*state)), std::type_index(*e.cls)) << "type " << e.type;
    EXPECT_EQ(state->mParent, &owner) << "type " << e.type;
    // Holds for each value made: asking for type 31 gives a BossPillarState that still says 0
    // until its type is set.
    EXPECT_EQ(state->mStateType, 0) << "the builder sets the type, type " << e.type;
  }
}

// Works like the state test, with one difference in the result: a node already carries its type
// when NewNode returns it.
TEST(LogicKinds, EachNodeTypeMakesItsClassOrNothing) {
  c_Logic owner;
  for (const Expected& e : kNodes) {
    std::unique_ptr<LogicStateNode> node(NewNode(e.type, &owner));
    if (!e.cls) {
      EXPECT_EQ(node, nullptr) << "type " << e.type;
      continue;
    }
    ASSERT_NE(node, nullptr) << "type " << e.type;
    EXPECT_EQ(std::type_index(typeid(*node)), std::type_index(*e.cls)) << "type " << e.type;
    EXPECT_EQ(node->mOwner, &owner) << "type " << e.type;
    // A node asked for as 9 says 9 at once, where a new state says 0.
    EXPECT_EQ(node->mNodeType, e.type);
    // Making a node does not start it.
    EXPECT_FALSE(node->mActive) << "type " << e.type;
  }
}

// Goes over the rows of the kind tables themselves, so it also catches a repeated row that a
// lookup by type would hide behind the first one.
TEST(LogicKinds, NoTypeAndNoClassHasTwoRows) {
  std::set<int32_t> types;
  std::set<std::type_index> classes;
  for (const StateKind& row : StateKinds()) {
    // insert answers false in second when the value is already in the set, which marks the repeat.
    EXPECT_TRUE(types.insert(static_cast<int32_t>(row.type)).second) << static_cast<int32_t>(row.type);
    // Calls the row's maker directly and without an owner, so the constructors must accept null.
    // Each row must make an object, since the result is dereferenced without a check.
    std::unique_ptr<LogicState> state(row.make(nullptr));
    EXPECT_TRUE(classes.insert(typeid(*state)).second) << static_cast<int32_t>(row.type);
  }
  // Cleared because states and nodes number their types separately and both use 1, for example.
  // The classes are kept, so no class may appear in both tables either.
  types.clear();
  for (const NodeKind& row : NodeKinds()) {
    EXPECT_TRUE(types.insert(static_cast<int32_t>(row.type)).second) << static_cast<int32_t>(row.type);
    std::unique_ptr<LogicStateNode> node(row.make(nullptr));
    EXPECT_TRUE(classes.insert(typeid(*node)).second) << static_cast<int32_t>(row.type);
  }
}

}  // namespace
}  // namespace tables_test
