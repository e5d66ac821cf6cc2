/*
 * Runs the player's locomotion nodes and, after them, a timed refill of shadow energy that works
 * apart from whichever node is active. Entry zeroes the timer, so time gathered in an earlier stay
 * does not count.
 */
#include "Engine/PlayerStates/MovementState.h"

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/LogicStateNode.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/MovementLogicNodes/MovementSupport.h"

namespace {
constexpr float kRegenerationPeriod = 1.0f;
constexpr float kRegenerationCeiling = 25.0f;
constexpr float kRegenerationGift = 5.0f;
}  // namespace

const property::table& MovementState::StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

void MovementState::OnEnter() {
  LogToEngine("Movement enabled\n");
  mEnergyTimer = 0.0f;
  Entity* entity = movement::EntityOf(mParent);
  movement::SetClip(movement::Part<c_Graphics>(entity, mParent, "c_Graphics"), movement::kClipIdle, false);
}

void MovementState::Update(float dt) {
  UpdateNodeTransitions();
  if (mCurrentNode) mCurrentNode->Update(dt);
  RegenerateEnergy();
}

void MovementState::RegenerateEnergy() {
  Entity* entity = movement::EntityOf(mParent);
  if (!entity || entity->mTag != "Player") return;
  c_Logic* logic = entity->GetComponent<c_Logic>();
  if (!logic) return;
  if (mEnergyTimer >= kRegenerationPeriod) {
    // The ceiling is tested before the gift, so 24 becomes 29 and the energy can end just under
    // 30. At 25 or above nothing is added, yet the timer still restarts.
    if (logic->mShadowEnergy < kRegenerationCeiling) logic->mShadowEnergy += kRegenerationGift;
    mEnergyTimer = 0.0f;
  }
  mEnergyTimer += g_Engine ? g_Engine->timer.fixed_dt : 1.0f / 60.0f;
}
