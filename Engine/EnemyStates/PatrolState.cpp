#include "Engine/EnemyStates/PatrolState.h"

#include "Engine/Logic/c_Logic.h"

PatrolState::PatrolState(c_Logic* owner) : StateOf(owner) {
  if (owner) patrolTimer = owner->patrolTime;
}

const property::table& PatrolState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<PatrolState>("PatrolState",
      property::Member<&PatrolState::patrolTimer>("patrolTimer").Help("PatrolState"));
  return table;
}
