/*
 * OnEnter records the resting position and claims a marker element; Update then handles the
 * trigger, the bobbing and both animations each frame. A use switches the marker and the player's
 * element to their absorb sheets, and later frames watch currIndex to switch them back. The
 * marker's sheet name serves as its state, so no separate flag exists for a running absorb
 * animation.
 */
#include "Engine/ObjectiveStates/ShadowSourceState.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"

namespace {
constexpr const char* kKind = "Shadow source";
constexpr const char* kPrompt = "AbsorbtionPromptSS";
constexpr int kPromptIn = 0;
constexpr int kPromptOut = 1;
constexpr uint32_t kMarkerType = 12;
constexpr uint32_t kInGameGroup = 3;
constexpr float kMaxEnergy = 100.0f;
constexpr const char* kAbsorbSheet = "Assets/Textures/shadowEnemy.dds";
constexpr const char* kIdleSheet = "Assets/Textures/ShadowSource.dds";
constexpr const char* kPlayerEffectSheet = "Assets/Textures/shadowPlayer.dds";

c_Transform* TransformOf(const c_UI& ui) {
  Entity* entity = g_Engine ? g_Engine->factory.FindEntity(ui.entityID) : nullptr;
  return entity ? entity->GetComponent<c_Transform>() : nullptr;
}

// The marker of the entity: the type-12 in-game element attached to it,
// else the first free one, which is attached to it now; null when none is.
c_UI* ClaimMarker(Entity& self) {
  if (!g_s_UI) return nullptr;
  const auto isMarker = [](const c_UI* ui) {
    return ui && ui->mUIGroup == kInGameGroup && ui->mUIType == kMarkerType;
  };
  // The search for an element already attached needs its own full pass. In a single loop a free
  // element earlier in the list would win, and the entity would end up with two markers.
  for (c_UI* ui : g_s_UI->uiManager.mDenseList) {
    if (isMarker(ui) && ui->mAttachedEntity.Get() == &self) return ui;
  }
  for (c_UI* ui : g_s_UI->uiManager.mDenseList) {
    if (isMarker(ui) && !ui->mAttachedEntity.Get()) {
      ui->mAttachedEntity = &self;
      return ui;
    }
  }
  return nullptr;
}
}  // namespace

const property::table& ShadowSourceState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<ShadowSourceState>("ShadowSourceState",
      property::Member<&ShadowSourceState::mEnergyRecharge>("mEnergyRecharge").Help("ShadowSourceState"));
  return table;
}

void ShadowSourceState::OnEnter() {
  Entity* self = objective::EntityOf(*this);
  if (!self) return;
  auto* transform = self->GetComponent<c_Transform>();
  if (mMissing.Check(transform, *this, kKind, "c_Transform", "it does not bob")) mBasePosition = transform->mTrans;
  mBobTime = 0.0f;
  c_UI* marker = ClaimMarker(*self);
  mMarker = marker;
  if (!marker) return;
  marker->display = true;
  marker->mLoop = true;
  // Without a c_Transform on the source, mBasePosition keeps its earlier value, and the marker is
  // placed there.
  if (c_Transform* at = TransformOf(*marker)) at->mTrans = mBasePosition;
  marker->drawScale = Vector3f{2.0f, 2.0f, 2.0f};
}

void ShadowSourceState::Update(float dt) {
  Entity* self = objective::EntityOf(*this);
  if (!self) return;
  auto* trigger = self->GetComponent<c_SphereCollider>();
  mMissing.Check(trigger, *this, kKind, "c_SphereCollider", "it cannot be used");
  const Entity* inside = trigger ? trigger->fGetTriggerCollisions("Player") : nullptr;
  if (trigger && objective::PlayerJustLeft(*trigger)) objective::ShowClip(kPrompt, kPromptOut);

  // Fills an empty player reference by name, before Player and PlayerLogic below read it in this
  // same frame.
  if (g_s_Logic && !g_s_Logic->mPlayerEntity && g_Engine) {
    g_s_Logic->mPlayerEntity = g_Engine->factory.FindEntityByNameInMapOrder("Player");
  }
  Entity* player = objective::Player();
  c_UI* marker = mMarker.Get();

  if (inside) {
    if (!objective::IsDisplayed(kPrompt)) objective::ShowClip(kPrompt, kPromptIn);
    if (objective::EPressed()) {
      if (c_Logic* logic = objective::PlayerLogic()) {
        // Capped at the maximum: 60 energy plus a recharge of 100 gives 100, not 160.
        logic->mShadowEnergy = std::min(kMaxEnergy, logic->mShadowEnergy + mEnergyRecharge);
      }
      if (marker) {
        marker->spriteSheetTextureName = kAbsorbSheet;
        // Two rows of five make ten frames, 0 to 9, matching mEndFrame. The index restarts at 0 so
        // that the absorb animation plays from its beginning.
        marker->numOfRow = 2;
        marker->numOfCol = 5;
        marker->mEndFrame = 9;
        marker->currIndex = 0;
      }
      if (c_UI* effect = player ? player->GetUIComponent() : nullptr) {
        effect->display = true;
        effect->mEndFrame = 8;
        effect->currIndex = 0;
        effect->mAnimationRate = 0.036f;
        effect->spriteSheetTextureName = kPlayerEffectSheet;
      }
    }
  }

  auto* transform = self->GetComponent<c_Transform>();
  mBobTime += dt;
  // Computed from the resting height rather than added to the current one, so errors do not build
  // up. The height stays within 0.5 of the base, and one cycle takes about 6.28 s.
  if (transform) transform->mTrans.y = mBasePosition.y + 0.5f * std::sin(mBobTime);

  if (marker) {
    if (marker->spriteSheetTextureName == kAbsorbSheet) {
      // Frame 9 is the last of the absorb sheet. The idle sheet is three by three, frames 0 to 8,
      // so the index has to go back to 0 along with the layout.
      if (marker->currIndex >= 9) {
        marker->spriteSheetTextureName = kIdleSheet;
        marker->numOfRow = 3;
        marker->numOfCol = 3;
        marker->mEndFrame = 8;
        marker->currIndex = 0;
      }
    } else if (c_Transform* at = TransformOf(*marker)) {
      // Follows the bobbing source only on the idle sheet; during the absorb animation the marker
      // keeps its last position and offset.
      if (transform) at->mTrans = transform->mTrans;
      if (c_Camera* camera = g_s_Graphics ? g_s_Graphics->MainCamera() : nullptr) {
        // A tenth of the way towards the camera: with the camera 10 units off along x, the offset
        // is 1 along x.
        marker->offset = (camera->Position - at->mTrans) * 0.1f;
      }
    }
  }

  if (c_UI* effect = player ? player->GetUIComponent() : nullptr) {
    // An end frame of 8 marks the effect started by a use. Setting it to 0 here keeps this block
    // from running again until the next use.
    if (effect->mEndFrame == 8 && effect->currIndex == 8) {
      effect->mEndFrame = 0;
      effect->currIndex = 0;
      effect->display = false;
      effect->mAnimationRate = 0.016f;
    }
  }
}
