// The light and shadow tests of c_Logic.
#include <string>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/MovementLogicNodes/MovementSupport.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"

namespace {

// Long enough to act as unlimited: a caster counts however far towards the light it stands.
constexpr float kCasterRayLength = 1.0e8f;
// Planes count as cover within this shorter reach.
constexpr float kPlaneRayLength = 10000.0f;
// The shadow form's box ray starts this far below the player's centre: at
// the player's floor level.
constexpr float kFloorBelowPlayer = 0.975f;
// Name under which the UI system knows the drain prompt.
constexpr const char* kPrompt = "AbsorbtionPrompt";
// Prompt clips: coming in (frames 0 to 11, stays shown), going away.
constexpr int kPromptIn = 0;
constexpr int kPromptOut = 1;
constexpr uint32_t kPromptShownFrame = 11;

Entity* FindEntity(uint32_t id) { return g_Engine ? g_Engine->factory.FindEntity(id) : nullptr; }

Entity* LogicPlayer() { return g_s_Logic ? g_s_Logic->mPlayerEntity.Get() : nullptr; }

// The way towards the light: -lightDir normalised (zero stays zero).
Vector3f TowardsLight() {
  // Without graphics the direction is zero, the same result as for a zero light direction.
  if (!g_s_Graphics) return Vector3f{};
  const Vector3f d = g_s_Graphics->lightDir * -1.0f;
  const float length = d.Length();
  return length == 0.0f ? Vector3f{} : d / length;
}

// Something whose shadow can be used: it has graphics with haveShadow set, and is neither the
// player nor the shadow form, which would otherwise count as their own cover.
bool IsCaster(Entity* hit) {
  if (!hit) return false;
  const c_Graphics* graphics = hit->GetComponent<c_Graphics>();
  if (!graphics) return false;
  if (hit == LogicPlayer()) return false;
  return graphics->haveShadow && hit->mTag != "ActualShadow";
}

// A prefix test, so numbered names such as "Stairs2" match too.
bool NamedStairs(const Entity* hit) { return hit && hit->mName.starts_with("Stairs"); }

// The collider bound to the entity's rigid body, bound first when the body
// has none yet; null without a body or a collider.
c_Collider* BoundCollider(Entity* entity) {
  c_Rigidbody* body = entity ? entity->GetComponent<c_Rigidbody>() : nullptr;
  if (!body) return nullptr;
  // The lookup by id is kept in the body, so later calls skip it. If nothing is found, the next
  // call searches again.
  if (!body->mCollider && g_s_Physics) body->mCollider = g_s_Physics->FindColliderByEntityId(entity->mID);
  return body->mCollider.get();
}

// The bottom of the collider: its centre lowered by the half height of its
// kind.
Vector3f ColliderBottom(const c_Collider& collider) {
  switch (collider.GetType()) {
    case component_type::CapsuleCollider: {
      const auto& c = static_cast<const c_CapsuleCollider&>(collider);
      // mHeight is half the straight part of the capsule, so radius 0.5 and mHeight 0.5 put the
      // bottom 1.0 below the centre.
      return c.mCentre - Vector3f{0.0f, c.mRadius + c.mHeight, 0.0f};
    }
    case component_type::AABBCollider: {
      const auto& c = static_cast<const c_AABBCollider&>(collider);
      return c.mCentre - Vector3f{0.0f, c.mExtents.y, 0.0f};
    }
    case component_type::OOBBCollider: {
      const auto& c = static_cast<const c_OOBBCollider&>(collider);
      // The box's rotation is not applied: a tilted box still uses its own y extent as the half
      // height.
      return c.mCentre - Vector3f{0.0f, c.mExtents.y, 0.0f};
    }
    case component_type::PlaneCollider: {
      const auto& c = static_cast<const c_PlaneCollider&>(collider);
      return c.mCentre - Vector3f{0.0f, c.mExtents.y, 0.0f};
    }
    case component_type::SphereCollider: {
      const auto& c = static_cast<const c_SphereCollider&>(collider);
      return c.mCentre - Vector3f{0.0f, c.mRadius, 0.0f};
    }
    default:
      // Other kinds give the world origin, not a point on the collider.
      return Vector3f{};
  }
}

const c_CapsuleCollider* OwnCapsule(Entity* entity) {
  return entity ? entity->GetComponent<c_CapsuleCollider>() : nullptr;
}

// Casts from the point towards the light: a capsule met on the way stands between the two and so
// throws its shadow over the point.
Entity* CapsuleHit(const Vector3f& origin, Entity* self) {
  return g_s_Physics ? g_s_Physics->RayCastNearestCapsule(origin, TowardsLight(), OwnCapsule(self), kCasterRayLength)
                     : nullptr;
}

// Any plane on the way to the light counts, whatever entity it belongs to.
bool UnderPlane(const Vector3f& origin) {
  return g_s_Physics && g_s_Physics->RayCastNearestPlane(origin, TowardsLight(), kPlaneRayLength);
}

// Whether a point whose box ray met `hit` counts as in shadow.
bool ShadowedAt(const Vector3f& origin, Entity* hit) {
  // The plane ray is cast when the box hit is no caster, including when there was no hit; a roof
  // plane thus gives shade by itself.
  if (!IsCaster(hit) && UnderPlane(origin)) return true;
  // Stairs shade the point even when their graphics have no shadow set.
  if (NamedStairs(hit)) return true;
  return IsCaster(hit);
}

// The drain prompt follows whether a caster was found.
void PromptFollows(bool found) {
  if (!g_s_UI) return;
  if (found) {
    // Called repeatedly while a caster is found, so the clip is started just once; starting it
    // each time would hold it at its beginning.
    if (!g_s_UI->IsInGameUIDisplayed(kPrompt)) g_s_UI->ShowInGameUI(kPrompt, true, kPromptIn);
    return;
  }
  // A prompt still coming in finishes first; a later call takes it away.
  const c_UI* prompt = movement::InGameElement(kPrompt);
  if (prompt && prompt->display && prompt->currIndex == kPromptShownFrame) {
    g_s_UI->ShowInGameUI(kPrompt, true, kPromptOut);
  }
}

// Gives 0 when there is no machine or no current state.
int32_t CurrentStateType(const c_Logic& c) {
  const StateMachine* m = c.mStateMachine;
  return m && m->mCurrentState ? m->mCurrentState->mStateType : 0;
}

}  // namespace

// mAbsorbTarget receives whatever capsule was hit, even one that is no caster, and null when there
// was none. Use the target only after a true result. Without a collider the old target stays.
bool c_Logic::FindAbsorbTarget() {
  Entity* self = FindEntity(entityID);
  const c_Collider* collider = BoundCollider(self);
  if (!collider) return false;
  Entity* hit = CapsuleHit(ColliderBottom(*collider), self);
  mAbsorbTarget = hit;
  return IsCaster(hit);
}

// Runs on the shadow form's own logic. The ray starts at the form's position, not at a collider's
// bottom, and the hit is also written to the player's logic, so that both hold the same target.
bool c_Logic::FindShadowAbsorbTarget() {
  Entity* self = FindEntity(entityID);
  const c_Transform* transform = self ? self->GetComponent<c_Transform>() : nullptr;
  if (!transform || !self->GetComponent<c_Rigidbody>()) return false;
  Entity* hit = CapsuleHit(transform->mTrans, self);
  mAbsorbTarget = hit;
  if (Entity* player = LogicPlayer()) {
    if (c_Logic* playerLogic = player->GetComponent<c_Logic>()) playerLogic->mAbsorbTarget = hit;
  }
  return IsCaster(hit);
}

// The search comes before the test of mInteract, so target and prompt stay current while the
// player is not pressing anything.
bool c_Logic::ShadowCheckNow() {
  const bool found = FindAbsorbTarget();
  const Entity* self = FindEntity(entityID);
  // Other entities may run this check too, but they must not move the player's prompt.
  if (self && self->mName == "Player") PromptFollows(found);
  return found && mInteract;
}

// Works while this entity is in the stretching state. The form's logic does the search, but the
// interaction flag is this entity's own. The early returns leave the prompt as it is.
bool c_Logic::StretchShadowCheckNow() {
  Entity* form = g_Engine ? g_Engine->factory.FindEntityByTag("ActualShadow") : nullptr;
  if (!form || CurrentStateType(*this) != static_cast<int32_t>(STATE_TYPE::STRETCHING)) return false;
  c_Logic* formLogic = form->GetComponent<c_Logic>();
  if (!formLogic) return false;
  const bool found = formLogic->FindShadowAbsorbTarget();
  PromptFollows(found);
  return found && mInteract;
}

// Unlike the absorb searches, this one casts against boxes, so scenery can shade the entity. With
// shadows turned off the answer is false.
bool c_Logic::IsInShadow() {
  if (g_s_Graphics && g_s_Graphics->noShadows) return false;
  const c_Collider* collider = BoundCollider(FindEntity(entityID));
  if (!collider || !g_s_Physics) return false;
  const Vector3f origin = ColliderBottom(*collider);
  // The origin lies at the entity's feet, where the floor's box could be met at once; hence the
  // ray that ignores the floor.
  return ShadowedAt(origin, g_s_Physics->RayCastNearestAABBIgnoringFloor(origin, TowardsLight(), kCasterRayLength));
}

// Called on the player's logic, but tests the form that its c_ShadowStretching names. A form on a
// wall is reported as not in shadow.
bool c_Logic::IsShadowInShadowNow() {
  Entity* self = FindEntity(entityID);
  const c_ShadowStretching* mine = self ? self->GetComponent<c_ShadowStretching>() : nullptr;
  Entity* form = mine ? FindEntity(static_cast<uint32_t>(mine->mShadowEntityId)) : nullptr;
  const c_ShadowStretching* formStretching = form ? form->GetComponent<c_ShadowStretching>() : nullptr;
  if (!formStretching || formStretching->mIsClimbingWall) return false;
  const c_Transform* formTransform = form->GetComponent<c_Transform>();
  const c_Transform* playerTransform = self->GetComponent<c_Transform>();
  if (!form->GetComponent<c_Rigidbody>() || !formTransform || !playerTransform || !g_s_Physics) return false;

  // First try: a capsule caster between the form and the light settles it without the box ray.
  Entity* hit = CapsuleHit(formTransform->mTrans, form);
  if (IsCaster(hit)) return true;
  // The form's x and z with the player's floor height: a player at y = 3 gives a ray start at y =
  // 2.025.
  const Vector3f floorUnder{formTransform->mTrans.x, playerTransform->mTrans.y - kFloorBelowPlayer,
                            formTransform->mTrans.z};
  const Vector3f up = TowardsLight();
  // While swimming the floor is left out of the box test; otherwise a floor box can be the hit
  // that ShadowedAt judges.
  hit = CurrentStateType(*this) == static_cast<int32_t>(STATE_TYPE::SWIMMING)
            ? g_s_Physics->RayCastNearestAABBIgnoringFloor(floorUnder, up, kCasterRayLength)
            : g_s_Physics->RayCastNearestAABB(floorUnder, up, kCasterRayLength);
  return ShadowedAt(floorUnder, hit);
}
