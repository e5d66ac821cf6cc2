/*
 * Spins the key and tests its trigger each frame until the first touch, then does the whole pickup
 * in that one Update and sets mCollected, which stops further updates. Pickup and Reset both reach
 * the door through DoorLogic, using the entity OnEnter stored on the owner, so the lock goes back
 * to the door it came from.
 */
#include "Engine/ObjectiveStates/KeyState.h"

#include "Engine/Audio/c_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/Transform/c_Transform.h"

namespace {
constexpr const char* kKind = "Key";
constexpr float kSpinDegreesPerSecond = 30.0f;
}  // namespace

const property::table& KeyState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<KeyState>("KeyState",
      property::Member<&KeyState::mCollected>("mCollected").Help("KeyState"));
  return table;
}

void KeyState::OnEnter() {
  if (!mParent || !g_Engine) return;
  mParent->mDoorEntity = g_Engine->factory.FindEntityByTag(mParent->doorToUnlock);
}

// Null has two causes: no door entity, which passes silently, and a door without a c_Logic, which
// is logged. Callers then leave the lock count alone.
c_Logic* KeyState::DoorLogic() {
  Entity* door = mParent ? mParent->mDoorEntity.Get() : nullptr;
  if (!door) return nullptr;
  auto* logic = door->GetComponent<c_Logic>();
  return mMissing.Check(logic, *this, kKind, "door with a c_Logic", "it unlocks nothing") ? logic : nullptr;
}

void KeyState::Update(float dt) {
  if (mCollected) return;
  Entity* self = objective::EntityOf(*this);
  if (!self) return;
  auto* transform = self->GetComponent<c_Transform>();
  if (mMissing.Check(transform, *this, kKind, "c_Transform", "it does not spin")) {
    // Scaled by dt to be independent of frame rate: a frame of 0.02 s adds 0.6 degrees.
    transform->mRotation.y += kSpinDegreesPerSecond * dt;
  }
  auto* trigger = self->GetComponent<c_SphereCollider>();
  // A missing trigger ends the update, while the other missing parts only drop their own effect.
  if (!mMissing.Check(trigger, *this, kKind, "c_SphereCollider", "it cannot be taken")) return;
  if (!trigger->GetEnteredTriggerByTag("Player")) return;

  objective::RecordUse(*this);
  if (c_Logic* door = DoorLogic()) door->numOfLocks -= 1;
  auto* graphics = self->GetComponent<c_Graphics>();
  if (mMissing.Check(graphics, *this, kKind, "c_Graphics", "it stays in sight")) graphics->isActive = false;
  auto* audio = self->GetComponent<c_Audio>();
  if (mMissing.Check(audio, *this, kKind, "c_Audio", "it is taken silently")) {
    objective::PlayOneShot("PlayerJump.wav", *audio);
  }
  mCollected = true;
}

void KeyState::Reset() {
  if (!mCollected) return;
  mCollected = false;
  if (c_Logic* door = DoorLogic()) door->numOfLocks += 1;
  Entity* self = objective::EntityOf(*this);
  if (auto* graphics = self ? self->GetComponent<c_Graphics>() : nullptr) graphics->isActive = true;
}
