/*
 * Finds or makes the player's shadow form, then puts it into its starting condition. SetUpShadow
 * first looks for an existing form and copies the player's entity only when there is none. Scale,
 * visibility, colliders and ids are then set on either kind, so a form that was found ends up
 * configured like a new one.
 */
#include "Engine/Logic/ShadowFormSetUp.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/Physics/c_Collider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Transform/c_Transform.h"

namespace {

constexpr const char* kFormTag = "ActualShadow";
constexpr int kFormLayer = 3;

// The partner id is not saved with a level, so after a load it names
// whichever entity comes first; an existing form is looked for wherever it
// sits in the map.
Entity* ExistingForm(FactoryBase& factory, int storedId) {
  // A negative id names nothing and goes straight to the search. An id that does resolve is
  // accepted only if the entity carries the form's tag, since a stale id can hit an unrelated
  // entity.
  if (storedId >= 0) {
    Entity* named = factory.FindEntity(static_cast<uint32_t>(storedId));
    if (named && named->mTag == kFormTag) return named;
  }
  for (auto& [id, entity] : factory.mEntities) {
    // The search also asks for the stretching component, so an entity that merely shares the tag
    // is not taken.
    if (entity.mTag == kFormTag && entity.GetComponent<c_ShadowStretching>()) return &entity;
  }
  return nullptr;
}

Entity* CopyOfPlayer(FactoryBase& factory, Entity* player) {
  Entity* form = factory.InstantiateArchetype(player);
  if (!form) return nullptr;
  form->mName = kFormTag;
  form->mTag = kFormTag;
  if (auto* own = form->GetComponent<c_ShadowStretching>()) {
    // The flag must be set before the call below: SetUpShadow returns at once for a shadow, so the
    // copy does not go on to make a form of its own.
    own->mIsShadow = true;
    SetUpShadow(*own);
  }
  if (auto* graphics = form->GetComponent<c_Graphics>()) graphics->haveShadow = false;
  if (auto* logic = form->GetComponent<c_Logic>()) logic->type = static_cast<int32_t>(LOGIC_TYPES::SHADOW);
  if (auto* body = form->GetComponent<c_Rigidbody>()) body->mUseGravity = false;
  return form;
}

void PutCollidersOnFormLayer(FactoryBase& factory, Entity* form) {
  static constexpr int kKinds[] = {component_type::AABBCollider, component_type::SphereCollider,
                                   component_type::CapsuleCollider, component_type::PlaneCollider};
  // The loop below disables the other collider kinds, so a box is added first if the copy has
  // none.
  if (!form->fGetComponent(component_type::AABBCollider)) {
    factory.AddComponent(form, component_type::AABBCollider, true);
  }
  for (int kind : kKinds) {
    auto list = form->mComponents.find(kind);
    if (list == form->mComponents.end()) continue;
    for (ComponentBase* c : list->second) {
      auto* collider = static_cast<c_Collider*>(c);
      if (!collider) continue;
      // Boxes keep their enabled setting; spheres, capsules and planes are switched off, yet still
      // get the form's layer.
      if (kind != component_type::AABBCollider) collider->isEnable = false;
      collider->colliderTag = kFormLayer;
    }
  }
}

}  // namespace

void SetUpShadow(c_ShadowStretching& player) {
  if (player.mIsShadow || !g_Engine) return;
  FactoryBase& factory = g_Engine->factory;
  Entity* form = ExistingForm(factory, player.mShadowEntityId);
  if (!form) {
    Entity* owner = factory.FindEntity(player.entityID);
    if (!owner) {
      LogToEngine("Shadow form: the player's component has no entity; no form is made\n");
      return;
    }
    form = CopyOfPlayer(factory, owner);
    if (!form) return;
  }
  if (auto* t = form->GetComponent<c_Transform>()) t->mScale = Vector3f{0.5f, 0.3f, 0.5f};
  if (auto* graphics = form->GetComponent<c_Graphics>()) graphics->isActive = false;
  PutCollidersOnFormLayer(factory, form);

  // Both components end up holding the form's id: the player's to find it again on the next call,
  // the form's own naming itself.
  const int formId = static_cast<int>(form->mID);
  player.mShadowEntityId = formId;
  if (auto* own = form->GetComponent<c_ShadowStretching>()) {
    own->mIsShadow = true;
    own->mShadowEntityId = formId;
  }
}
