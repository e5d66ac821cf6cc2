#pragma once
// Every class with a table among the physics, logic, interface, audio and
// script classes, and a state without a table of its own.
#include "Engine/Audio/c_Audio.h"
#include "Engine/BasicStates/BGMState.h"
#include "Engine/BasicStates/SwitchState.h"
#include "Engine/EnemyStates/CoweringState.h"
#include "Engine/EnemyStates/LingeringNode.h"
#include "Engine/EnemyStates/PathfindingNode.h"
#include "Engine/EnemyStates/PatrolNode.h"
#include "Engine/EnemyStates/PatrolState.h"
#include "Engine/EnemyStates/UnalertedState.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/StartNode.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/Transition.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/c_Pathfinding.h"
#include "Engine/ObjectiveStates/CheckpointState.h"
#include "Engine/ObjectiveStates/DoorSwitchState.h"
#include "Engine/ObjectiveStates/KeyState.h"
#include "Engine/ObjectiveStates/ShadowSourceState.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_OOBBCollider.h"
#include "Engine/Physics/c_PlaneCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/PlayerStates/AbsorbingState.h"
#include "Engine/UI/c_UI.h"

namespace tables_test {

// A state class that answers the "LogicState" table (as the start, end,
// movement and boss states do).
class PlainState : public LogicState {
 public:
  using LogicState::LogicState;
  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}
};

}  // namespace tables_test
