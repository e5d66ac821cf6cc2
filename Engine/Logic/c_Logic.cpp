#include "Engine/Logic/c_Logic.h"

#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/StateMachine.h"

c_Logic::~c_Logic() {
  delete mStateMachine;
  mStateMachine = nullptr;
}

const property::table& c_Logic::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_Logic>("c_Logic",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<&c_Logic::mHealth>("mHealth"),
      Member<&c_Logic::mShadowEnergy>("mShadowEnergy"),
      Member<&c_Logic::stateMachineID>("stateMachineID"),
      Member<&c_Logic::mCamPanFinalPos>("mCamPanFinalPos"),
      Member<&c_Logic::mCamDoorPos>("mCamDoorPos"),
      Member<&c_Logic::mCamDoorOrientation>("mCamDoorOrientation"),
      Member<&c_Logic::patrolTime>("patrolTime"),
      Member<&c_Logic::idleTime>("idleTime"),
      Member<&c_Logic::moveSpeed>("moveSpeed"),
      Member<&c_Logic::numOfLocks>("numOfLocks"),
      Member<&c_Logic::doorToUnlock>("doorToUnlock"),
      Member<&c_Logic::mFinalRotationForLightSwitch>("mFinalRotationForLightSwitch"),
      property::Enum<&c_Logic::type, kLogicTypeNames>("Types"),
      // The machine's own table; property::empty while there is no machine,
      // so rows below it then set nothing.
      Member<&c_Logic::mStateMachine>("mStateMachine"));
  return table;
}
