#pragma once
// Every class with a table among the physics, logic, interface, audio and
// script classes, and a state without a table of its own.
#include "Engine/Audio/c_Audio.h"
#include "Engine/Logic/AbsorbingState.h"
#include "Engine/Logic/BGMState.h"
#include "Engine/Logic/CheckpointState.h"
#include "Engine/Logic/CoweringState.h"
#include "Engine/Logic/DoorSwitchState.h"
#include "Engine/Logic/KeyState.h"
#include "Engine/Logic/LingeringNode.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/PathfindingNode.h"
#include "Engine/Logic/PatrolNode.h"
#include "Engine/Logic/PatrolState.h"
#include "Engine/Logic/ShadowSourceState.h"
#include "Engine/Logic/StartNode.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/SwitchState.h"
#include "Engine/Logic/Transition.h"
#include "Engine/Logic/UnalertedState.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/c_Pathfinding.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_OOBBCollider.h"
#include "Engine/Physics/c_PlaneCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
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
